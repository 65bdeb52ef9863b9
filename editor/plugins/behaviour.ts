import { Fragment, Slice, type Node as PmNode } from 'prosemirror-model';
import { Plugin, PluginKey, TextSelection } from 'prosemirror-state';
import type { EditorView } from 'prosemirror-view';
import * as linkify from 'linkifyjs';
import { withFreshIds } from './blockIds';
import { linkPastedSlice } from './autolink';
import { isAllowedHref } from '../schema/attrs';
import { followHistory } from './history';
import { cleanHtml, htmlToBlocks, looksLikeMarkdown, markdownToHtml } from '../paste/convert';
import { PASTE_TOO_LARGE, pasteTooLarge } from '../paste/limits';
import { toast } from '../../core/shared/toast';
import { pasteEmbedLink } from '../embeds/fileDrop';

export const behaviourKey = new PluginKey('behaviour');

function stripFragment(fragment: Fragment): Fragment {
  const out: PmNode[] = [];
  fragment.forEach((node) => out.push(withFreshIds(node)));
  return Fragment.fromArray(out);
}

/** A single address pasted as plain text, or null. */
export function pastedAddress(text: string): string | null {
  const trimmed = text.trim();
  if (!trimmed || /\s/.test(trimmed) || !linkify.test(trimmed)) return null;
  const found = linkify.find(trimmed, { defaultProtocol: 'https' })[0];
  return found && isAllowedHref(found.href) ? found.href : null;
}

/**
 * Pasted Markdown on an empty top-level line lands as the blocks it makes, whole. The editor's
 * own paste opens the first block to join it to the line, which unwraps a quote round a list
 * and drops an empty code block or quote.
 */
function pasteBlocksOnEmptyLine(view: EditorView, html: string): boolean {
  const { $from, empty } = view.state.selection;
  if (!empty || $from.depth !== 1 || $from.parent.type.name !== 'paragraph' || $from.parent.content.size > 0) return false;
  const { schema } = view.state;
  let slice = new Slice(Fragment.fromArray(htmlToBlocks(html).map((block) => schema.nodeFromJSON(block))), 0, 0);
  view.someProp('transformPasted', (f) => {
    slice = f(slice, view, false);
  });
  view.dispatch(view.state.tr.replaceSelection(slice).scrollIntoView().setMeta('paste', true).setMeta('uiEvent', 'paste'));
  return true;
}

/**
 * Small rules of the editing surface: the cursor never rests in the hidden
 * content of a closed toggle; pasted and copied-in content loses its block
 * ids; a pasted address over selected text links it.
 */
export function behaviourPlugin(): Plugin {
  return new Plugin({
    key: behaviourKey,
    appendTransaction: (trs, _old, state) => {
      const $from = state.selection.$from;
      for (let d = $from.depth; d > 0; d--) {
        const node = $from.node(d);
        if (node.type.name !== 'detailsContent') continue;
        const details = $from.node(d - 1);
        if (details.attrs.open) continue;
        const summaryEnd = $from.before(d) - 1;
        return followHistory(trs, state.tr.setSelection(TextSelection.create(state.doc, summaryEnd)));
      }
      return null;
    },
    props: {
      handleDOMEvents: {
        // Refused before the editor reads the clipboard, which it would do in one go.
        paste: (_view, event) => {
          if (!pasteTooLarge(event.clipboardData)) return false;
          event.preventDefault();
          toast(PASTE_TOO_LARGE);
          return true;
        },
      },
      // Pasted HTML is read only after it has been cleaned (scripts, handlers, office-suite markup).
      transformPastedHTML: (html) => cleanHtml(html),
      transformPasted: (slice, view) => {
        // Pasted blocks get fresh ids right away; a block dragged within this editor keeps its own.
        if (view.dragging?.move) return slice;
        const fresh = new Slice(stripFragment(slice.content), slice.openStart, slice.openEnd);
        const parent = view.state.selection.$from.parent.type;
        return linkPastedSlice(fresh, slice.openStart > 0 ? parent : null);
      },
      handlePaste: (view, event) => {
        const text = event.clipboardData?.getData('text/plain') ?? '';
        const html = event.clipboardData?.getData('text/html') ?? '';
        // A link to a known service pasted on an empty line becomes its embed.
        if (pasteEmbedLink(view, text, html)) return true;
        const href = pastedAddress(text);
        if (!href) {
          // Markdown arriving as plain text becomes blocks; in a code block text stays text.
          if (html || !text || view.state.selection.$from.parent.type.spec.code || !looksLikeMarkdown(text)) return false;
          const rendered = markdownToHtml(text);
          if (rendered.trim() === '') return true;
          if (pasteBlocksOnEmptyLine(view, rendered)) return true;
          // A fresh event, so this handler does not meet the same clipboard again.
          return view.pasteHTML(rendered);
        }
        const { state } = view;
        const { from, to, empty, $from } = state.selection;
        const link = state.schema.marks.link;
        if (!$from.parent.type.allowsMarkType(link) || $from.parent.type.spec.code) return false;
        if (empty) {
          const node = state.schema.text(text.trim(), [link.create({ href })]);
          view.dispatch(state.tr.replaceSelectionWith(node, false).removeStoredMark(link));
          return true;
        }
        view.dispatch(state.tr.removeMark(from, to, link).addMark(from, to, link.create({ href })));
        return true;
      },
    },
  });
}
