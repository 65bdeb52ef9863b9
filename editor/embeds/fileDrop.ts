import { Fragment, Slice, type Node as PmNode } from 'prosemirror-model';
import { Plugin, PluginKey, TextSelection, type EditorState } from 'prosemirror-state';
import { dropPoint } from 'prosemirror-transform';
import type { EditorView } from 'prosemirror-view';
import type { EditorHost, UploadedFile } from '../host';
import { kindOfType } from './blockEdits';
import { recogniseEmbed } from './recogniseEmbed';
import { webAddress } from './addresses';

// Files pasted or dropped into the editor are stored through the host and
// arrive as media blocks, together, once every upload has answered.

export const fileDropKey = new PluginKey<ReadonlyMap<number, number>>('fileDrop');

type Meta = { add: [number, number] } | { remove: number };

let nextTicket = 1;

/** Drop positions waiting for their uploads, kept in step with every edit. */
function ticketsPlugin(): Plugin<ReadonlyMap<number, number>> {
  return new Plugin<ReadonlyMap<number, number>>({
    key: fileDropKey,
    state: {
      init: () => new Map<number, number>(),
      apply: (tr, tickets) => {
        const meta = tr.getMeta(fileDropKey) as Meta | undefined;
        if (!tr.docChanged && !meta) return tickets;
        const next = new Map<number, number>();
        for (const [ticket, pos] of tickets) next.set(ticket, tr.mapping.map(pos));
        if (meta && 'add' in meta) next.set(meta.add[0], meta.add[1]);
        if (meta && 'remove' in meta) next.delete(meta.remove);
        return next;
      },
    },
  });
}

/** What one upload gave: its block's attributes, or the reason it failed. */
export type UploadOutcome = { ok: true; attrs: Record<string, unknown> } | { ok: false; message: string };

/** Uploads every file at once; each answer is kept, failures beside successes. */
export async function uploadAll(host: Pick<EditorHost, 'uploadFile'>, files: readonly File[]): Promise<UploadOutcome[]> {
  return Promise.all(
    files.map(async (file): Promise<UploadOutcome> => {
      try {
        const done: UploadedFile = await host.uploadFile(file);
        return { ok: true, attrs: { kind: kindOfType(file.type), src: done.src, name: done.name, size: done.size } };
      } catch (error) {
        return { ok: false, message: error instanceof Error ? error.message : String(error) };
      }
    }),
  );
}

/** Inserts whole blocks at a position, splitting the text block there when it has to. */
function insertAt(state: EditorState, pos: number, nodes: PmNode[]) {
  const tr = state.tr;
  const clamped = Math.max(0, Math.min(pos, tr.doc.content.size));
  const at = dropPoint(tr.doc, clamped, new Slice(Fragment.from(nodes), 0, 0)) ?? clamped;
  const $at = tr.doc.resolve(at);
  if ($at.parent.type.name === 'paragraph' && $at.parent.content.size === 0 && $at.depth > 0) {
    return tr.replaceWith($at.before(), $at.after(), nodes);
  }
  return tr.replaceRange(at, at, new Slice(Fragment.from(nodes), 0, 0));
}

/**
 * Uploads files and inserts their media blocks together when all have
 * answered: at a drop's position (followed through edits made meanwhile) or,
 * for a paste, at the end of the selection then. A failed file is reported and
 * the others still arrive; nothing happens if the editor closed meanwhile.
 */
export async function addFiles(view: EditorView, host: EditorHost, files: readonly File[], dropAt: number | null): Promise<void> {
  const ticket = nextTicket++;
  if (dropAt !== null) view.dispatch(view.state.tr.setMeta(fileDropKey, { add: [ticket, dropAt] } satisfies Meta));
  const outcomes = await uploadAll(host, files);
  if (view.isDestroyed) return;
  const at = dropAt === null ? view.state.selection.to : (fileDropKey.getState(view.state)?.get(ticket) ?? view.state.selection.to);
  const media = view.state.schema.nodes.media;
  const nodes = outcomes.flatMap((o) => (o.ok ? [media.create(o.attrs)] : []));
  for (const o of outcomes) if (!o.ok) host.notify(`Couldn't add file: ${o.message}`);
  const tr = nodes.length > 0 ? insertAt(view.state, at, nodes) : view.state.tr;
  if (dropAt !== null) tr.setMeta(fileDropKey, { remove: ticket } satisfies Meta);
  if (tr.docChanged || dropAt !== null) view.dispatch(nodes.length > 0 ? tr.scrollIntoView() : tr);
}

/** Replaces an empty paragraph holding the cursor with an embed of a pasted link; false when it is not that case. */
export function pasteEmbedLink(view: EditorView, text: string, html: string): boolean {
  const { state } = view;
  const { empty, $from } = state.selection;
  const link = text.trim();
  if (html || !empty || $from.parent.type.spec.code || /\s/.test(link) || !webAddress(link)) return false;
  if ($from.parent.type.name !== 'paragraph' || $from.parent.content.size > 0 || $from.depth === 0) return false;
  const found = recogniseEmbed(link);
  if (!found) return false;
  const embed = state.schema.nodes.embed.create({ url: link, provider: found.provider, height: found.height });
  const tr = state.tr.replaceWith($from.before(), $from.after(), embed);
  // Writing goes on below the embed, on a line of its own.
  const after = $from.before() + embed.nodeSize;
  if (tr.doc.resolve(after).nodeAfter?.type.name !== 'paragraph') tr.insert(after, state.schema.nodes.paragraph.create());
  tr.setSelection(TextSelection.create(tr.doc, after + 1));
  view.dispatch(tr.scrollIntoView());
  return true;
}

/** Pasted and dropped files become media blocks; `host` null leaves files to the editor's defaults. */
export function fileDropPlugins(host: EditorHost | null, editable: () => boolean): Plugin[] {
  if (!host) return [];
  return [
    ticketsPlugin(),
    new Plugin({
      props: {
        handlePaste: (view, event) => {
          const files = [...(event.clipboardData?.files ?? [])];
          if (files.length === 0) return false;
          if (editable()) void addFiles(view, host, files, null);
          return true;
        },
        handleDrop: (view, event, _slice, moved) => {
          const files = [...(event.dataTransfer?.files ?? [])];
          // Content dragged from inside the editor is the editor's own move.
          if (files.length === 0 || moved || view.dragging) return false;
          event.preventDefault();
          if (!editable()) return true;
          const at = view.posAtCoords({ left: event.clientX, top: event.clientY })?.pos ?? view.state.selection.to;
          void addFiles(view, host, files, at);
          return true;
        },
      },
    }),
  ];
}
