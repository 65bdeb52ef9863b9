import { Plugin, PluginKey } from 'prosemirror-state';
import { followHistory } from './history';

export const trailingParagraphKey = new PluginKey('trailingParagraph');

/** Keeps an empty paragraph at the end of the document, so there is always a line to type on. */
export function trailingParagraphPlugin(): Plugin {
  return new Plugin({
    key: trailingParagraphKey,
    appendTransaction: (trs, _old, state) => {
      if (!trs.some((tr) => tr.docChanged)) return null;
      const last = state.doc.lastChild;
      if (last && last.type.name === 'paragraph' && last.content.size === 0) return null;
      const paragraph = state.schema.nodes.paragraph.create();
      return followHistory(trs, state.tr.insert(state.doc.content.size, paragraph).setMeta(trailingParagraphKey, true));
    },
  });
}
