import { ideasFromBlocks } from '../fromDocument/blockIdeas';
import { readPdf, type PdfLib, type PdfRead } from '../fromDocument/pdfReader';
import type { PdfSource } from '../fromDocument/pdfText';
import { findLinks } from './links';
import { nextKey, plural, titleOrUntitled, type MapContext, type NotesSource, type ProposedNode, type RequestOptions, type SuggestionProvider } from './proposal';
import { summaryOf } from './summary';

// The local provider, "Preview (no AI provider)": template branches and
// sub-ideas, links by shared words and tags, outline summaries, and maps
// built from a page's headings and lists or a PDF read on this device.

const PREVIEW_NOTE = 'Preview — no AI provider is connected, so these are template suggestions. Edit them freely.';

const BRANCHES: readonly (readonly [string, readonly string[]])[] = [
  ['Overview', ['Definition', 'Key terms']],
  ['Causes and mechanisms', ['Underlying mechanism', 'Contributing factors']],
  ['Key features', ['Typical features', 'Variations']],
  ['Assessment', ['What to look for', 'Useful tests']],
  ['Approach', ['First steps', 'Ongoing care']],
  ['Pitfalls and complications', ['Common pitfalls']],
  ['Related topics', []],
];

const SUB_IDEAS = ['Definition', 'Key features', 'Mechanism', 'Examples', 'Exceptions', 'How it’s assessed', 'Related concepts'];

const SOURCE_TEXT: Readonly<Record<PdfSource, string>> = {
  bookmarks: 'the PDF’s bookmarks',
  headings: 'its headings (by type size)',
  pages: 'the first line of each page — no headings were found',
};

const wait = (ms: number, signal?: AbortSignal) =>
  new Promise<void>((resolve, reject) => {
    const timer = setTimeout(resolve, ms);
    signal?.addEventListener('abort', () => {
      clearTimeout(timer);
      reject(new DOMException('Cancelled', 'AbortError'));
    });
  });

/** A map of the blocks under one root idea, which hangs under the central idea. */
function documentProposal(context: MapContext, title: string, blocks: Parameters<typeof ideasFromBlocks>[0]): { nodes: ProposedNode[]; rootTitle: string } {
  const central = context.snapshot.meta.centralNodeId;
  if (!central) throw new Error('This map has no central idea to add to');
  const rootKey = nextKey();
  const root: ProposedNode = { key: rootKey, title, parent: { existing: central } };
  return { nodes: [root, ...ideasFromBlocks(blocks, rootKey, nextKey)], rootTitle: title };
}

export interface PreviewOptions {
  /** pdf.js, loaded when a PDF is first read. */
  readonly pdf: () => Promise<PdfLib>;
  /** The waits before each answer; tests pass 0. */
  readonly delays?: { readonly topic: number; readonly expand: number; readonly other: number };
}

const DELAYS = { topic: 350, expand: 300, other: 250 };

/** The preview provider: everything it proposes is made on this device, without any network. */
export function previewProvider(options: PreviewOptions): SuggestionProvider {
  const delays = options.delays ?? DELAYS;
  return {
    name: 'Preview (no AI provider)',
    live: false,

    async generateMap(topicText, { snapshot }) {
      await wait(delays.topic);
      const central = snapshot.meta.centralNodeId;
      if (!central) throw new Error('This map has no central idea to add to');
      const topic = topicText.trim() || 'Topic';
      const nodes: ProposedNode[] = [];
      for (const [branch, subs] of BRANCHES) {
        const key = nextKey();
        nodes.push({ key, title: branch, parent: { existing: central }, description: `${branch} of ${topic}.` });
        for (const sub of subs) nodes.push({ key: nextKey(), title: sub, parent: { proposed: key } });
      }
      return { kind: 'generate', title: `A starting structure for “${topic}”`, nodes, links: [], note: PREVIEW_NOTE, fromAI: true };
    },

    async expandNode(id, { snapshot }) {
      await wait(delays.expand);
      const node = snapshot.nodes.get(id);
      if (!node) throw new Error('That idea is no longer on the map');
      const taken = new Set((snapshot.children.get(id) ?? []).map((c) => c.title.toLowerCase()));
      const nodes = SUB_IDEAS.filter((t) => !taken.has(t.toLowerCase()))
        .slice(0, 4)
        .map((title): ProposedNode => ({ key: nextKey(), title, parent: { existing: id } }));
      return { kind: 'expand', title: `Expand “${titleOrUntitled(node.title)}”`, nodes, links: [], note: PREVIEW_NOTE, fromAI: true };
    },

    async suggestLinks({ snapshot, store }) {
      await wait(delays.other);
      const found = findLinks(snapshot, store.ordered());
      return {
        kind: 'links',
        title: found.length > 0 ? `${plural(found.length, 'possible link')} across branches` : 'No missing links found',
        nodes: [],
        links: found.map((f) => ({ key: nextKey(), source: f.source, target: f.target, label: f.label })),
        note: 'Found by shared words and tags across different branches (no AI provider connected).',
        fromAI: true,
      };
    },

    async notesToMap(source: NotesSource, context, request: RequestOptions = {}) {
      await wait(delays.other, request.signal);
      if ('blocks' in source) {
        const { nodes } = documentProposal(context, source.title || 'Notes', source.blocks);
        return {
          kind: 'notes',
          title: `${plural(nodes.length, 'idea')} from “${titleOrUntitled(source.title)}”`,
          nodes,
          links: [],
          note: 'Built from the page’s headings and lists.',
          fromAI: false,
        };
      }
      const bytes = new Uint8Array(await source.file.arrayBuffer());
      const read: PdfRead = await readPdf(await options.pdf(), bytes, source.file.name, request);
      const { nodes } = documentProposal(context, read.title, read.blocks);
      const shown = titleOrUntitled(read.title);
      if (nodes.length === 1) {
        return {
          kind: 'notes',
          title: `No text found in “${shown}”`,
          nodes,
          links: [],
          note: 'This PDF has no selectable text (it may be a scan), so only its title was added.',
          fromAI: false,
        };
      }
      const firstPages = read.pages > 80 && read.source !== 'bookmarks' ? ' in the first 80 pages' : '';
      return {
        kind: 'notes',
        title: `${plural(nodes.length, 'idea')} from “${shown}”`,
        nodes,
        links: [],
        note: `Read on this device from ${SOURCE_TEXT[read.source]}${firstPages}. No AI was used.`,
        fromAI: false,
      };
    },

    async summariseBranch(id, { snapshot }) {
      await wait(delays.other);
      const node = snapshot.nodes.get(id);
      if (!node) throw new Error('That idea is no longer on the map');
      return {
        kind: 'summary',
        title: `Summary of “${titleOrUntitled(node.title)}”`,
        nodes: [],
        links: [],
        note: 'An outline-based summary (no AI provider connected).',
        summary: { nodeId: id, text: summaryOf(snapshot, id) },
        fromAI: true,
      };
    },
  };
}

