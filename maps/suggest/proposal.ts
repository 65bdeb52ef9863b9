import type { BlockJson } from '../../editor/content/types';
import type { MapSnapshot } from '../types';
import type { MapStore } from '../store';

// What a suggestion provider proposes: ideas and links to add, or a summary of
// a branch. Nothing here touches the map; accepting writes it.

export type ProposalKind = 'generate' | 'expand' | 'links' | 'notes' | 'summary';

/** Where a proposed idea hangs: under an idea of the map, or under an earlier proposed idea. */
export type ProposedParent = { readonly existing: string } | { readonly proposed: string };

export interface ProposedNode {
  readonly key: string;
  readonly title: string;
  readonly parent: ProposedParent;
  readonly description?: string;
  readonly tags?: readonly string[];
}

/** A proposed link; an end is an idea id, or "p:{key}" for a proposed idea. */
export interface ProposedLink {
  readonly key: string;
  readonly source: string;
  readonly target: string;
  readonly label?: string;
}

export interface Proposal {
  readonly kind: ProposalKind;
  /** Shown above the proposal; also the message when it holds nothing. */
  readonly title: string;
  readonly nodes: readonly ProposedNode[];
  readonly links: readonly ProposedLink[];
  readonly note: string;
  readonly summary?: { readonly nodeId: string; readonly text: string };
  /** False when the content came from the user's own material; otherwise added ideas are marked for checking. */
  readonly fromAI: boolean;
}

/** What every request gets: the map as it stands. */
export interface MapContext {
  readonly snapshot: MapSnapshot;
  readonly store: MapStore;
}

/** The input of notesToMap: a workspace page's blocks, or a PDF file. */
export type NotesSource =
  | { readonly title: string; readonly blocks: readonly BlockJson[] }
  | { readonly file: Blob & { readonly name: string } };

/** How a long request reports progress; `signal` cancels it. */
export interface RequestOptions {
  readonly signal?: AbortSignal;
  readonly progress?: (done: number, total: number) => void;
}

/** The source of proposals behind "AI assist". */
export interface SuggestionProvider {
  readonly name: string;
  /** False for the local preview provider. */
  readonly live: boolean;
  generateMap(topic: string, context: MapContext): Promise<Proposal>;
  expandNode(id: string, context: MapContext): Promise<Proposal>;
  suggestLinks(context: MapContext): Promise<Proposal>;
  notesToMap(source: NotesSource, context: MapContext, options?: RequestOptions): Promise<Proposal>;
  summariseBranch(id: string, context: MapContext): Promise<Proposal>;
}

let counter = 0;

/** A key for a proposed idea or link: "k" and a counter that grows for the life of the window. */
export function nextKey(): string {
  counter += 1;
  return `k${counter}`;
}

/** The end of a link that names a proposed idea. */
export const proposedEnd = (key: string) => `p:${key}`;

/** Whether a proposal holds anything to show; an empty one is shown as a message instead. */
export function isEmptyProposal(p: Proposal): boolean {
  return p.nodes.length === 0 && p.links.length === 0 && !p.summary;
}

/** "Untitled" stands in for an empty title in what suggestions say. */
export const titleOrUntitled = (title: string) => title || 'Untitled';

/** "{n} {word}" with "s" for any count but 1. */
export const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;
