// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { TextSelection } from 'prosemirror-state';
import { BlockEditor } from '../editor';
import type { BlockJson } from '../content/types';
import type { EditorHost, UploadedFile } from '../host';
import { addFiles, pasteEmbedLink } from './fileDrop';

const editors: BlockEditor[] = [];
afterEach(() => {
  while (editors.length) editors.pop()!.destroy();
});

/** A host whose uploads wait until `finish` is called; files named "bad…" fail. */
function slowHost() {
  const waiting: (() => void)[] = [];
  const notes: string[] = [];
  const host = {
    pageId: 'p',
    notify: (m: string) => notes.push(m),
    resolveFile: async (src: string) => src,
    unfurl: async () => null,
    uploadFile: (file: File) =>
      new Promise<UploadedFile>((resolve, reject) => {
        waiting.push(() =>
          file.name.startsWith('bad') ? reject(new Error('Files must be 200 MB or smaller')) : resolve({ src: `local:${file.name.replace(/\W/g, '')}`, name: file.name, size: file.size }),
        );
      }),
  } as unknown as EditorHost;
  return { host, notes, started: () => waiting.length, finish: () => waiting.splice(0).forEach((f) => f()) };
}

function editor(content: BlockJson[], host: EditorHost | null = null): BlockEditor {
  const mount = document.createElement('div');
  document.body.append(mount);
  const e = new BlockEditor(mount, { host, content, editable: true });
  editors.push(e);
  return e;
}

const p = (text?: string): BlockJson => ({ type: 'paragraph', content: text ? [{ type: 'text', text }] : undefined });
const types = (e: BlockEditor) => e.blocks().map((b) => (b.type === 'media' ? `${b.attrs!.kind}:${b.attrs!.name}` : b.type));
const file = (name: string, type: string) => new File(['abc'], name, { type });

describe('files pasted or dropped', () => {
  it('upload all at once and arrive together, in order, at the drop position followed through edits', async () => {
    const { host, started, finish } = slowHost();
    const e = editor([p('first'), p('second')], host);
    const afterFirst = e.view.state.doc.child(0).nodeSize;
    const done = addFiles(e.view, host, [file('a.png', 'image/png'), file('b.png', 'image/png'), file('notes.txt', 'text/plain')], afterFirst);
    expect(started()).toBe(3);
    // Someone types above meanwhile; the drop point moves with the text.
    e.view.dispatch(e.view.state.tr.insertText('new ', 1));
    expect(types(e)).toEqual(['paragraph', 'paragraph', 'paragraph']);
    finish();
    await done;
    expect(types(e)).toEqual(['paragraph', 'image:a.png', 'image:b.png', 'file:notes.txt', 'paragraph', 'paragraph']);
    expect(e.blocks()[0].content![0].text).toBe('new first');
    expect(e.blocks()[1].attrs).toMatchObject({ src: 'local:apng', size: 3 });
  });

  it('a failed file is reported and the others still arrive', async () => {
    const { host, notes, finish } = slowHost();
    const e = editor([p('x')], host);
    const done = addFiles(e.view, host, [file('a.mp4', 'video/mp4'), file('bad.mp3', 'audio/mpeg'), file('c.mp3', 'audio/mpeg')], null);
    finish();
    await done;
    expect(notes).toEqual(["Couldn't add file: Files must be 200 MB or smaller"]);
    expect(types(e).filter((t) => t !== 'paragraph')).toEqual(['video:a.mp4', 'audio:c.mp3']);
  });

  it('nothing is inserted once the editor has closed', async () => {
    const { host, notes, finish } = slowHost();
    const e = editor([p('x')], host);
    const done = addFiles(e.view, host, [file('a.png', 'image/png')], null);
    e.destroy();
    finish();
    await expect(done).resolves.toBeUndefined();
    expect(notes).toEqual([]);
  });
});

describe('a pasted link', () => {
  const youtube = 'https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=90';
  const cursorIn = (e: BlockEditor, index: number, atEnd = true) => {
    let pos = 0;
    for (let i = 0; i < index; i++) pos += e.view.state.doc.child(i).nodeSize;
    const node = e.view.state.doc.child(index);
    e.view.dispatch(e.view.state.tr.setSelection(TextSelection.create(e.view.state.doc, pos + 1 + (atEnd ? node.content.size : 0))));
  };

  it.each([
    ['an empty paragraph', [p()], youtube, '', true],
    ['a paragraph with text', [p('see')], youtube, '', false],
    ['a code block', [{ type: 'codeBlock' }], youtube, '', false],
    ['a paste that has HTML too', [p()], youtube, '<a href="x">x</a>', false],
    ['a link no service knows', [p()], 'https://example.com/watch', '', false],
    ['two links', [p()], `${youtube} ${youtube}`, '', false],
  ] as const)('into %s: embedded is %s', (_name, content, text, html, embedded) => {
    const e = editor([...content] as BlockJson[]);
    cursorIn(e, 0);
    expect(pasteEmbedLink(e.view, `  ${text}\n`, html)).toBe(embedded);
    if (!embedded) return;
    expect(e.blocks()[0]).toMatchObject({ type: 'embed', attrs: { url: youtube, provider: 'YouTube', height: 400 } });
    // The cursor waits on the line below.
    expect(e.view.state.selection.$from.parent.type.name).toBe('paragraph');
    expect(e.view.state.selection.$from.before()).toBe(e.view.state.doc.child(0).nodeSize);
  });
});
