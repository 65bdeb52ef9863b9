import { describe, expect, it } from 'vitest';
import { EditorState } from 'prosemirror-state';
import { Node as PmNode } from 'prosemirror-model';
import { schema } from '../schema';
import { endLineTransaction } from './clickBelow';

const p = (text = '') => ({ type: 'paragraph', ...(text ? { content: [{ type: 'text', text }] } : {}) });
const state = (...content: object[]) => EditorState.create({ schema, doc: PmNode.fromJSON(schema, { type: 'doc', content }) });

describe('endLineTransaction', () => {
  const cases: [string, object[], string[]][] = [
    ['adds a line after a last equation', [p('x'), { type: 'blockMath', attrs: { latex: 'e=mc^2' } }], ['paragraph', 'blockMath', 'paragraph']],
    ['adds a line after a last divider', [{ type: 'horizontalRule' }], ['horizontalRule', 'paragraph']],
    ['adds a line after a last paragraph with text', [p('done')], ['paragraph', 'paragraph']],
    ['reuses an empty last line', [{ type: 'blockMath', attrs: { latex: 'x' } }, p()], ['blockMath', 'paragraph']],
  ];
  it.each(cases)('%s', (_name, content, kinds) => {
    const next = state(...content).apply(endLineTransaction(state(...content)));
    const names: string[] = [];
    next.doc.forEach((n) => names.push(n.type.name));
    expect(names).toEqual(kinds);
    expect(next.doc.lastChild?.content.size).toBe(0);
    // The cursor is in the last, empty paragraph.
    expect(next.selection.empty).toBe(true);
    expect(next.selection.$from.parent).toBe(next.doc.lastChild);
  });
});
