import { beforeAll, describe, expect, it } from 'vitest';
import type { Node as PmNode } from 'prosemirror-model';
import type { EditorState } from 'prosemirror-state';
import type { Decoration } from 'prosemirror-view';
import { doc, p, stateOf } from '../testing/builders';
import { schema } from '../schema/schema';
import { codeLanguage, filterLanguages, LANGUAGE_CHOICES, languageName } from './languages';
import { highlightCode, loadHighlighter } from './highlighter';
import { codeHighlightKey, codeHighlightPlugin } from './highlightPlugin';
import { longPagePlugin } from '../plugins/longPage';
import { EditorState as State } from 'prosemirror-state';

const code = (language: string, text: string) => schema.node('codeBlock', { language }, text ? [schema.text(text)] : []);

beforeAll(() => loadHighlighter());

describe('code languages', () => {
  it.each([
    ['js', 'javascript', 'JavaScript'],
    ['ts', 'typescript', 'TypeScript'],
    ['c++', 'cpp', 'C++'],
    ['html', 'xml', 'HTML / XML'],
    ['arduino', 'arduino', 'arduino'],
    ['cobol', 'plaintext', 'Plain text'],
    [null, 'plaintext', 'Plain text'],
  ])('stored %s shows as %s (%s)', (stored, id, name) => {
    expect(codeLanguage(stored)).toBe(id);
    expect(languageName(codeLanguage(stored))).toBe(name);
  });

  it('lists plain text first, then the rest by id, and searches names and ids', () => {
    expect(LANGUAGE_CHOICES[0].id).toBe('plaintext');
    const rest = LANGUAGE_CHOICES.slice(1).map((c) => c.id);
    expect(rest).toEqual([...rest].sort());
    expect(LANGUAGE_CHOICES).toHaveLength(37);
    expect(filterLanguages('script').map((c) => c.id)).toEqual(['javascript', 'typescript']);
    expect(filterLanguages('toml').map((c) => c.id)).toEqual(['ini']);
    expect(filterLanguages('zzz')).toEqual([]);
  });
});

function decorations(state: EditorState): { from: number; to: number; cls: string }[] {
  const set = codeHighlightKey.getState(state)!.decorations;
  return set
    .find()
    .map((d: Decoration) => ({ from: d.from, to: d.to, cls: String((d as unknown as { type: { attrs: { class?: string } } }).type.attrs.class ?? 'block') }))
    .sort((a, b) => a.from - b.from || a.to - b.to || a.cls.localeCompare(b.cls));
}

/** What the state shows once typing has paused. */
const settled = (s: EditorState) => s.apply(s.tr.setMeta(codeHighlightKey, { kind: 'redo' }));

function fresh(d: PmNode): EditorState {
  return stateOf(d, [codeHighlightPlugin()]);
}

describe('highlighting', () => {
  it('marks keywords and strings of a known language and nothing in plain text', () => {
    const tokens = highlightCode('typescript', 'const a: string = "x";');
    expect(tokens.map((t) => t.className)).toEqual(expect.arrayContaining(['hljs-keyword', 'hljs-string']));
    expect(highlightCode('plaintext', 'const a = 1')).toEqual([]);
    expect(highlightCode('nope', 'const a = 1')).toEqual([]);
  });

  it('after edits, language changes and moves the decorations equal those of a fresh state', () => {
    let state = fresh(doc(p('intro'), code('javascript', 'let x = 1;'), p('middle'), code('python', 'def f(): pass')));
    const steps: ((s: EditorState) => EditorState)[] = [
      // Typing inside the first code block.
      (s) => s.apply(s.tr.insertText(' // note', 3 + 7 + 10)),
      // A paragraph inserted before everything shifts the rest.
      (s) => s.apply(s.tr.insert(0, schema.node('paragraph', null, [schema.text('top')]))),
      // The second block switches language.
      (s) => {
        let at = -1;
        s.doc.forEach((n, pos) => {
          if (n.type.name === 'codeBlock' && n.attrs.language === 'python') at = pos;
        });
        return s.apply(s.tr.setNodeAttribute(at, 'language', 'ts'));
      },
      // The first code block is deleted.
      (s) => {
        let at = -1;
        s.doc.forEach((n, pos) => {
          if (at < 0 && n.type.name === 'codeBlock') at = pos;
        });
        return s.apply(s.tr.delete(at, at + s.doc.nodeAt(at)!.nodeSize));
      },
    ];
    for (const step of steps) {
      state = settled(step(state));
      expect(decorations(state)).toEqual(decorations(fresh(state.doc)));
      expect(codeHighlightKey.getState(state)!.stale).toEqual([]);
    }
    expect(decorations(state).length).toBeGreaterThan(0);
  });

  it('typing inside a highlighted block maps its tokens at once and highlights it again when asked', () => {
    const state = fresh(doc(code('javascript', 'let a = 1;')));
    const typed = state.apply(state.tr.insertText(' // c', 11));
    const pending = codeHighlightKey.getState(typed)!;
    expect(pending.stale).toEqual([0]);
    // The keyword is still marked where it was; the new comment is not yet.
    expect(decorations(typed).some((d) => d.cls === 'hljs-keyword' && d.from === 1)).toBe(true);
    expect(decorations(typed).some((d) => d.cls === 'hljs-comment')).toBe(false);
    const later = settled(typed);
    expect(decorations(later).some((d) => d.cls === 'hljs-comment')).toBe(true);
  });

  it('on a long page only the drawn code blocks are highlighted, also after the whole document is replaced', () => {
    const blocks: PmNode[] = [];
    for (let i = 0; i < 400; i++) blocks.push(i % 10 === 5 ? code('javascript', `let v${i} = ${i};`) : p(`line ${i}`));
    const highlightedBlocks = (s: State) => {
      const starts = new Set<number>();
      for (const d of codeHighlightKey.getState(s)!.decorations.find()) {
        const $pos = s.doc.resolve(d.from + 1);
        starts.add($pos.index(0));
      }
      return [...starts].sort((a, b) => a - b);
    };
    const state = State.create({ schema, doc: doc(...blocks), plugins: [longPagePlugin(), codeHighlightPlugin()] });
    const drawn = highlightedBlocks(state);
    expect(drawn.length).toBeGreaterThan(0);
    expect(drawn.every((i) => i < 100)).toBe(true);
    const replaced = state.apply(state.tr.replaceWith(0, state.doc.content.size, doc(...blocks.map((b) => b.copy(b.content))).content));
    expect(highlightedBlocks(replaced)).toEqual(drawn);
  });
});
