// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import { act } from 'react';
import * as Y from 'yjs';
import { BlockEditor } from '../editor';
import { appendBlocks, contentFragment } from '../content/blocks';
import type { BlockJson } from '../content/types';
import type { EditorHost } from '../host';
import { htmlToBlocks, markdownToHtml } from '../paste/convert';
import { mediaNodeViews } from './atomView';

(globalThis as unknown as { IS_REACT_ACT_ENVIRONMENT: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const HOSTILE = ['javascript:alert(1)', 'vbscript:msgbox(1)', 'data:text/html,<script>alert(1)</script>', 'data:image/svg+xml,<svg onload="alert(1)"/>'];

/** A host that records what it was asked to load. */
function recordingHost(answer: (src: string) => string = (src) => (src.startsWith('local:') ? 'blob:tesk://app/1' : src)) {
  const resolved: string[] = [];
  const unfurled: string[] = [];
  const host = {
    pageId: 'p',
    getPage: () => undefined,
    subscribe: () => () => {},
    getVersion: () => 0,
    notify: () => {},
    resolveFile: async (src: string) => {
      resolved.push(src);
      return answer(src);
    },
    unfurl: async (url: string) => {
      unfurled.push(url);
      return null;
    },
  } as unknown as EditorHost;
  return { host, resolved, unfurled };
}

const editors: BlockEditor[] = [];
afterEach(async () => {
  await act(async () => {
    while (editors.length) editors.pop()!.destroy();
  });
  document.body.innerHTML = '';
});

async function drawStored(host: EditorHost, blocks: BlockJson[], editable = true): Promise<HTMLElement> {
  const doc = new Y.Doc();
  appendBlocks(contentFragment(doc), blocks);
  const mount = document.createElement('div');
  document.body.append(mount);
  await act(async () => {
    editors.push(new BlockEditor(mount, { host, doc, editable, nodeViews: mediaNodeViews(host, () => !editable) }));
  });
  // Let resolves and unfurls answer and draw.
  await act(async () => new Promise((r) => setTimeout(r, 0)));
  return mount;
}

/** Every address the drawn blocks would load or follow. */
function loadedAddresses(mount: HTMLElement): string[] {
  return [...mount.querySelectorAll('img, video, audio, iframe, source, a, object, embed')].flatMap((el) =>
    ['src', 'href', 'data'].map((a) => el.getAttribute(a)).filter((v): v is string => v !== null),
  );
}

function hostileBlocks(value: string): BlockJson[] {
  return [
    ...(['image', 'video', 'audio', 'file'] as const).map((kind): BlockJson => ({ type: 'media', attrs: { kind, src: value, name: 'x' } })),
    { type: 'bookmark', attrs: { url: value, title: 'Hi' } },
    { type: 'bookmark', attrs: { url: 'https://example.com/', title: 'Fine', image: value, icon: value } },
    { type: 'embed', attrs: { url: value, provider: 'YouTube' } },
  ];
}

describe('stored addresses are screened where they are drawn', () => {
  it.each(HOSTILE)('%s in a stored document loads nothing', async (value) => {
    const { host, resolved, unfurled } = recordingHost();
    const mount = await drawStored(host, hostileBlocks(value));
    expect(loadedAddresses(mount)).toEqual(['https://example.com/']);
    expect(resolved).toEqual([]);
    expect(unfurled).toEqual([]);
    // Drawn as the empty blocks: the placeholders and the forms.
    expect(mount.querySelectorAll('.media-placeholder')).toHaveLength(4);
    expect(mount.querySelector('input[aria-label="Bookmark URL"]')).not.toBeNull();
    expect(mount.querySelector('input[aria-label="Embed URL"]')).not.toBeNull();
  });

  it.each(HOSTILE)('%s arriving through pasted or imported HTML loads nothing', async (value) => {
    const attr = value.replace(/"/g, '&quot;');
    const html = [
      `<figure data-type="media" data-kind="image" data-src="${attr}"></figure>`,
      `<figure data-type="media" data-kind="file" data-src="${attr}"></figure>`,
      `<div data-type="bookmark" data-url="${attr}" data-icon="${attr}"></div>`,
      `<div data-type="embed" data-url="${attr}"></div>`,
      `<img src="${attr}"><video src="${attr}"></video>`,
    ].join('');
    const blocks = [...htmlToBlocks(html), ...htmlToBlocks(markdownToHtml(`# Imported\n\n${html}\n`))];
    const { host, resolved } = recordingHost();
    const mount = await drawStored(host, blocks);
    expect(loadedAddresses(mount)).toEqual([]);
    expect(resolved).toEqual([]);
  });

  it('a host answering a script address for a stored file is not believed', async () => {
    const { host, resolved } = recordingHost(() => 'javascript:alert(1)');
    const mount = await drawStored(host, [
      { type: 'media', attrs: { kind: 'image', src: 'local:abcdefghijklmnop' } },
      { type: 'media', attrs: { kind: 'file', src: 'local:abcdefghijklmnop', name: 'a.txt', size: 3 } },
    ]);
    expect(resolved).toEqual(['local:abcdefghijklmnop', 'local:abcdefghijklmnop']);
    expect(loadedAddresses(mount)).toEqual([]);
    // The picture waits as a loading placeholder; the file row has no link.
    expect(mount.querySelector('.media-loading')).not.toBeNull();
    expect(mount.querySelector('a.media-file')?.textContent).toContain('a.txt');
  });

  it('draws what may be drawn: stored files, web and raster inline pictures, known frames', async () => {
    const { host, unfurled } = recordingHost();
    const png = 'data:image/png;base64,iVBORw0KGgo=';
    const mount = await drawStored(host, [
      { type: 'media', attrs: { kind: 'image', src: 'local:abcdefghijklmnop', caption: 'Mine' } },
      { type: 'media', attrs: { kind: 'image', src: png } },
      { type: 'media', attrs: { kind: 'video', src: 'https://example.com/v.mp4' } },
      { type: 'media', attrs: { kind: 'file', src: 'local:abcdefghijklmnop', name: 'r.pdf', size: 1536 * 1024 } },
      { type: 'bookmark', attrs: { url: 'https://example.com/a' } },
      { type: 'embed', attrs: { url: 'https://vimeo.com/1234', height: 300 } },
      { type: 'embed', attrs: { url: 'https://example.com/page' } },
    ]);
    expect(loadedAddresses(mount)).toEqual([
      'blob:tesk://app/1',
      png,
      'https://example.com/v.mp4',
      'blob:tesk://app/1',
      'https://example.com/a',
      'https://player.vimeo.com/video/1234',
    ]);
    expect(mount.querySelector('img')?.getAttribute('alt')).toBe('Mine');
    expect(mount.querySelector('a.media-file')?.textContent).toContain('1.5 MB');
    expect(mount.querySelector('a.media-file')?.getAttribute('download')).toBe('r.pdf');
    expect(mount.querySelector('iframe')?.getAttribute('style')).toContain('height: 300px');
    expect(mount.textContent).toContain("This link can't be embedded.");
    // The desktop answers nothing: the host name becomes the title.
    expect(unfurled).toEqual(['https://example.com/a']);
    expect(mount.querySelector('.bookmark-title')?.textContent).toBe('example.com');
  });

  it('a read-only page never writes: no unfurl, no resize bar, no upload', async () => {
    const { host, unfurled } = recordingHost();
    const mount = await drawStored(
      host,
      [
        { type: 'bookmark', attrs: { url: 'https://example.com/a' } },
        { type: 'embed', attrs: { url: 'https://vimeo.com/1234' } },
        { type: 'media', attrs: { kind: 'image' } },
      ],
      false,
    );
    expect(unfurled).toEqual([]);
    expect(mount.querySelector('.bookmark-title')?.textContent).toBe('example.com');
    expect(mount.querySelector('[role="separator"]')).toBeNull();
    expect(mount.querySelector<HTMLButtonElement>('.media-placeholder')?.disabled).toBe(true);
  });

  it('locking and unlocking the page redraws the blocks', async () => {
    const { host } = recordingHost();
    let locked = false;
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), [{ type: 'media', attrs: { kind: 'image', src: 'https://example.com/a.png' } }]);
    const mount = document.createElement('div');
    document.body.append(mount);
    let editor: BlockEditor;
    await act(async () => {
      editor = new BlockEditor(mount, { host, doc, editable: true, nodeViews: mediaNodeViews(host, () => locked) });
      editors.push(editor);
    });
    const caption = () => mount.querySelector<HTMLInputElement>('input[aria-label="Caption"]')!;
    expect(caption().readOnly).toBe(false);
    await act(async () => {
      locked = true;
      editor.setEditable(false);
      await new Promise((r) => setTimeout(r, 0));
    });
    expect(caption().readOnly).toBe(true);
    expect(caption().placeholder).toBe('');
  });
});
