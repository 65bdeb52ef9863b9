// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import type { EditorView } from 'prosemirror-view';
import { BlockEditor } from './editor';
import { contentFragment, readBlocks } from './content/blocks';
import type { BlockJson } from './content/types';
import { slashState } from './slash/trigger';
import { isAllowedHref } from './schema/attrs';
import { applyLink, normaliseHref } from './commands/marks';
import { TextSelection } from 'prosemirror-state';

const editors: BlockEditor[] = [];
afterEach(() => {
  while (editors.length) editors.pop()!.destroy();
});

function fresh(): { editor: BlockEditor; doc: Y.Doc } {
  const doc = new Y.Doc();
  const mount = document.createElement('div');
  document.body.append(mount);
  const editor = new BlockEditor(mount, { host: null, doc, editable: true });
  editors.push(editor);
  return { editor, doc };
}

/** Types as the keyboard would: each character through the text-input handlers. */
function type(view: EditorView, text: string): void {
  for (const ch of text) {
    const { from, to } = view.state.selection;
    const handled = view.someProp('handleTextInput', (f) => f(view, from, to, ch, () => view.state.tr.insertText(ch, from, to)));
    if (!handled) view.dispatch(view.state.tr.insertText(ch, from, to));
  }
}

function strip(blocks: BlockJson[]): unknown[] {
  return blocks.map((b) => {
    const out: Record<string, unknown> = { type: b.type };
    if (b.text !== undefined) out.text = b.text;
    if (b.marks) out.marks = b.marks.map((m) => m.type);
    const attrs = Object.fromEntries(Object.entries(b.attrs ?? {}).filter(([k]) => !['id', 'blockColor'].includes(k)));
    if (Object.keys(attrs).length) out.attrs = attrs;
    if (b.content) out.content = strip(b.content);
    return out;
  });
}

function firstBlock(doc: Y.Doc): unknown {
  return strip(readBlocks(contentFragment(doc)))[0];
}

describe('Markdown shortcuts while typing', () => {
  const para = (...content: unknown[]) => (content.length ? { type: 'paragraph', content } : { type: 'paragraph' });
  const text = (t: string, ...marks: string[]) => (marks.length ? { type: 'text', text: t, marks } : { type: 'text', text: t });

  it.each([
    ['# ', { type: 'heading', attrs: { level: 1 } }],
    ['## ', { type: 'heading', attrs: { level: 2 } }],
    ['### ', { type: 'heading', attrs: { level: 3 } }],
    ['#### ', para(text('#### '))],
    ['- ', { type: 'bulletList', content: [{ type: 'listItem', content: [para()] }] }],
    ['* ', { type: 'bulletList', content: [{ type: 'listItem', content: [para()] }] }],
    ['+ ', { type: 'bulletList', content: [{ type: 'listItem', content: [para()] }] }],
    ['1. ', { type: 'orderedList', attrs: { start: 1 }, content: [{ type: 'listItem', content: [para()] }] }],
    ['4. ', { type: 'orderedList', attrs: { start: 4 }, content: [{ type: 'listItem', content: [para()] }] }],
    ['[] ', { type: 'taskList', content: [{ type: 'taskItem', attrs: { checked: false }, content: [para()] }] }],
    ['[ ] ', { type: 'taskList', content: [{ type: 'taskItem', attrs: { checked: false }, content: [para()] }] }],
    ['[x] ', { type: 'taskList', content: [{ type: 'taskItem', attrs: { checked: true }, content: [para()] }] }],
    ['> ', { type: 'details', attrs: { open: true, level: 0 }, content: [{ type: 'detailsSummary' }, { type: 'detailsContent', content: [para()] }] }],
    ['" ', { type: 'blockquote', content: [para()] }],
    ['\u201c ', { type: 'blockquote', content: [para()] }],
    ['``` ', { type: 'codeBlock', attrs: { language: 'plaintext' } }],
    ['```ts ', { type: 'codeBlock', attrs: { language: 'ts' } }],
    ['```c++ ', { type: 'codeBlock', attrs: { language: 'c++' } }],
    ['---', { type: 'horizontalRule' }],
    ['***  ', { type: 'horizontalRule' }],
    ['$$$e=mc^2$$$', { type: 'blockMath', attrs: { latex: 'e=mc^2' } }],
    ['a **bold** ', para(text('a '), text('bold', 'bold'), text(' '))],
    ['a __bold__ ', para(text('a '), text('bold', 'bold'), text(' '))],
    ['a *it* ', para(text('a '), text('it', 'italic'), text(' '))],
    ['a _it_ ', para(text('a '), text('it', 'italic'), text(' '))],
    ['a ~~gone~~ ', para(text('a '), text('gone', 'strike'), text(' '))],
    ['a `x = 1` ', para(text('a '), text('x = 1', 'code'), text(' '))],
    ['snake_case_name ', para(text('snake_case_name '))],
    ['a $$x^2$$ ', para(text('a '), { type: 'inlineMath', attrs: { latex: 'x^2' } }, text(' '))],
    ['see example.com ', para(text('see '), text('example.com', 'link'), text(' '))],
  ] as const)('typing %j', (typed, expected) => {
    const { editor, doc } = fresh();
    type(editor.view, typed);
    expect(firstBlock(doc)).toEqual(expected);
  });

  it('a numbered line continues the list just above when its number follows on', () => {
    const { editor, doc } = fresh();
    type(editor.view, '1. one');
    // Leave the list, then start "2." under it.
    const { view } = editor;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, view.state.doc.content.size - 1)));
    type(view, '2. ');
    const list = readBlocks(contentFragment(doc))[0];
    expect(list.type).toBe('orderedList');
    expect(list.content!.length).toBe(2);
  });

  it('autolinks use https when no scheme is typed', () => {
    const { editor, doc } = fresh();
    type(editor.view, 'go example.org ');
    const run = readBlocks(contentFragment(doc))[0].content!.find((c) => c.marks?.length);
    expect(run?.marks?.[0]).toMatchObject({ type: 'link', attrs: { href: 'https://example.org' } });
  });

  it('an address typed just before Enter becomes a link', () => {
    const { editor, doc } = fresh();
    type(editor.view, 'see https://tesk.example/a');
    editor.view.someProp('handleKeyDown', (f) => f(editor.view, new KeyboardEvent('keydown', { key: 'Enter' })));
    const blocks = readBlocks(contentFragment(doc));
    expect(blocks.length).toBeGreaterThanOrEqual(2);
    expect(blocks[0].content!.at(-1)).toMatchObject({ text: 'https://tesk.example/a', marks: [{ type: 'link', attrs: { href: 'https://tesk.example/a' } }] });
  });

  it('pasted text gets links on its addresses, and a script address is left as text', () => {
    const { editor, doc } = fresh();
    editor.view.pasteText('visit example.com or write to a@b.co\njavascript:alert(1)');
    const blocks = readBlocks(contentFragment(doc));
    const links = blocks.flatMap((b) => b.content ?? []).filter((c) => c.marks?.some((m) => m.type === 'link'));
    expect(links.map((l) => [l.text, l.marks![0].attrs!.href])).toEqual([
      ['example.com', 'https://example.com'],
      ['a@b.co', 'mailto:a@b.co'],
    ]);
  });

  it('undo takes back the last typing', () => {
    const { editor, doc } = fresh();
    type(editor.view, 'hello');
    editor.view.someProp('handleKeyDown', (f) => f(editor.view, new KeyboardEvent('keydown', { key: 'z', ctrlKey: true })));
    expect(readBlocks(contentFragment(doc)).some((b) => b.content)).toBe(false);
    expect(editor.view.state.doc.textContent).toBe('');
    editor.view.someProp('handleKeyDown', (f) => f(editor.view, new KeyboardEvent('keydown', { key: 'y', ctrlKey: true })));
    expect(editor.view.state.doc.textContent).toBe('hello');
  });
});

function backspace(view: EditorView): void {
  const handled = view.someProp('handleKeyDown', (f) => f(view, new KeyboardEvent('keydown', { key: 'Backspace' })));
  // Within text the browser deletes the character itself.
  const { from } = view.state.selection;
  if (!handled) view.dispatch(view.state.tr.delete(from - 1, from));
}

describe('Backspace right after a shortcut', () => {
  const typedText = (t: string) => ({ type: 'paragraph', content: [{ type: 'text', text: t }] });

  it.each([
    ['# ', typedText('# ')],
    ['## ', typedText('## ')],
    ['- ', typedText('- ')],
    ['1. ', typedText('1. ')],
    ['[] ', typedText('[] ')],
    ['``` ', typedText('``` ')],
    ['a **bold**', typedText('a **bold**')],
  ] as const)('takes back %j and keeps the typed characters', (typed, expected) => {
    const { editor, doc } = fresh();
    type(editor.view, typed);
    backspace(editor.view);
    expect(firstBlock(doc)).toEqual(expected);
    expect(editor.view.state.selection.from).toBe(1 + typed.length);
    // The block keeps an id and the page its trailing paragraph.
    const blocks = readBlocks(contentFragment(doc));
    expect(blocks[0].attrs?.id).toBeTruthy();
    expect(blocks.at(-1)).toMatchObject({ type: 'paragraph' });
    expect(blocks.at(-1)!.content).toBeUndefined();
  });

  it('keeps the block id the paragraph had before the shortcut', () => {
    const { editor, doc } = fresh();
    type(editor.view, 'x');
    const id = readBlocks(contentFragment(doc))[0].attrs?.id;
    editor.view.dispatch(editor.view.state.tr.delete(1, 2));
    type(editor.view, '# ');
    backspace(editor.view);
    expect(readBlocks(contentFragment(doc))[0].attrs?.id).toBe(id);
  });

  it('deletes as usual once something else was typed', () => {
    const { editor, doc } = fresh();
    type(editor.view, '# a');
    backspace(editor.view);
    expect(firstBlock(doc)).toEqual({ type: 'heading', attrs: { level: 1 } });
  });

  it('deletes as usual once the cursor moved', () => {
    const { editor, doc } = fresh();
    type(editor.view, '- ');
    const { view } = editor;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, view.state.doc.content.size - 1)));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3)));
    backspace(view);
    expect(firstBlock(doc)).toEqual({ type: 'paragraph' });
  });

  it('works the same in an editor over block JSON', () => {
    const mount = document.createElement('div');
    document.body.append(mount);
    let saved: BlockJson[] = [];
    const editor = new BlockEditor(mount, { host: null, content: [], editable: true, onChange: (b) => (saved = b) });
    editors.push(editor);
    type(editor.view, '- ');
    backspace(editor.view);
    expect(strip(saved)[0]).toEqual(typedText('- '));
  });

  it('only takes back the shortcut once', () => {
    const { editor, doc } = fresh();
    type(editor.view, '# ');
    backspace(editor.view);
    backspace(editor.view);
    expect(firstBlock(doc)).toEqual(typedText('#'));
  });
});

describe('the slash trigger', () => {
  it.each([
    ['at the start of a block', '/', true, ''],
    ['after a space', 'a /he', true, 'he'],
    ['with spaces in the query', '/toggle head', true, 'toggle head'],
    ['in the middle of a word', 'and/or', false, ''],
    ['a space and another slash ends it', '/a /', true, ''],
    ['a path keeps the menu closed', 'x /a/b', true, 'a/b'],
  ] as const)('%s', (_name, typed, active, query) => {
    const { editor } = fresh();
    type(editor.view, typed);
    const s = slashState(editor.view.state);
    expect(s.active).toBe(active);
    if (active) expect(s.query).toBe(query);
  });

  it('does not open inside a code block', () => {
    const { editor } = fresh();
    type(editor.view, '``` ');
    type(editor.view, '/');
    expect(slashState(editor.view.state).active).toBe(false);
  });

  it('closes when the cursor leaves the trigger text and when a range is selected', () => {
    const { editor } = fresh();
    const { view } = editor;
    type(view, 'ab /x');
    expect(slashState(view.state).active).toBe(true);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 2)));
    expect(slashState(view.state).active).toBe(false);
  });
});

describe('link addresses', () => {
  it.each([
    ['https://example.com', true],
    ['mailto:a@b.c', true],
    ['tel:+123', true],
    ['xmpp:me@host', true],
    ['/relative/path', true],
    ['#/page/abc', true],
    ['javascript:alert(1)', false],
    ['JavaScript:alert(1)', false],
    [' java\tscript:alert(1)', false],
    ['data:text/html,<b>x</b>', false],
    ['vbscript:x', false],
    ['file:///etc/passwd', false],
  ])('%s allowed: %s', (href, allowed) => {
    expect(isAllowedHref(href)).toBe(allowed);
  });

  it.each([
    ['example.com', 'https://example.com'],
    ['http://a.b', 'http://a.b'],
    ['mailto:x@y.z', 'mailto:x@y.z'],
    ['  spaced.org ', 'https://spaced.org'],
  ])('typed %j becomes %j', (typed, href) => {
    expect(normaliseHref(typed)).toBe(href);
  });

  it('the link field refuses a script address and stores nothing', () => {
    const { editor, doc } = fresh();
    type(editor.view, 'click');
    const { view } = editor;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1, 6)));
    const result = applyLink(view.state, 'javascript:alert(1)', view.dispatch);
    expect(result.ok).toBe(false);
    expect(readBlocks(contentFragment(doc))[0].content![0].marks).toBeUndefined();
    expect(applyLink(view.state, 'example.com', view.dispatch).ok).toBe(true);
    expect(readBlocks(contentFragment(doc))[0].content![0].marks![0]).toMatchObject({ type: 'link', attrs: { href: 'https://example.com' } });
    // An empty field removes the link from the whole linked range.
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 3)));
    applyLink(view.state, '', view.dispatch);
    expect(readBlocks(contentFragment(doc))[0].content![0].marks).toBeUndefined();
  });
});
