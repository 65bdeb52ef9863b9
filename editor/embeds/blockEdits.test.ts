import { describe, expect, it } from 'vitest';
import { bookmarkFromLink, embedFromLink, kindOfType, mediaFromLink, resizedHeight, unfurledAttrs } from './blockEdits';

describe('what typed links write', () => {
  it.each([
    ['https://example.com/pics/a%20cat.png', { ok: true, attrs: { src: 'https://example.com/pics/a%20cat.png', name: 'a cat.png' } }],
    ['  https://example.com/pics/  ', { ok: true, attrs: { src: 'https://example.com/pics/', name: 'example.com' } }],
    ['https://example.com/%E0%A4%A', { ok: true, attrs: { src: 'https://example.com/%E0%A4%A', name: '%E0%A4%A' } }],
    ['javascript:alert(1)', { ok: false, message: 'Please enter a valid http(s) link' }],
    ['example.com/a.png', { ok: false, message: 'Please enter a valid http(s) link' }],
  ])('media from %s', (text, edit) => {
    expect(mediaFromLink(text)).toEqual(edit);
  });

  it.each([
    ['https://Example.com', { ok: true, attrs: { url: 'https://example.com/' } }],
    ['mailto:a@b.c', { ok: false, message: 'Please enter a valid http(s) link' }],
  ])('bookmark from %s', (text, edit) => {
    expect(bookmarkFromLink(text)).toEqual(edit);
  });

  it.each([
    ['https://vimeo.com/1', 'YouTube', { ok: true, attrs: { url: 'https://vimeo.com/1', provider: 'Vimeo', height: 400 } }],
    ['https://example.com', 'Figma', { ok: false, message: "That link can't be embedded. Paste a Figma link." }],
    ['https://example.com', null, { ok: false, message: "That link can't be embedded. Try YouTube, Figma, Google Maps, Loom…" }],
  ])('embed from %s in a %s block', (text, provider, edit) => {
    expect(embedFromLink(text, provider)).toEqual(edit);
  });

  it.each([
    [null, false, { title: 'a.example', description: null, image: null, icon: null }],
    [{ title: 'A', description: 'B', image: 'https://a.example/i.png', icon: '' }, false, { title: 'A', description: 'B', image: 'https://a.example/i.png', icon: null }],
    [null, true, { title: 'a.example' }],
  ])('unfurl answer %o (failed %s)', (preview, failed, attrs) => {
    expect(unfurledAttrs('https://a.example/x', preview, failed)).toEqual(attrs);
  });

  it.each([
    [400, -1000, 120],
    [400, 1000, 1200],
    [400, -33.5, 366.5],
  ])('resizing %s by %s shows %s', (start, by, shown) => {
    expect(resizedHeight(start, by)).toBe(shown);
  });

  it.each([
    ['image/png', 'image'],
    ['video/webm', 'video'],
    ['audio/ogg', 'audio'],
    ['text/plain', 'file'],
    ['', 'file'],
  ])('a %s file is a %s block', (type, kind) => {
    expect(kindOfType(type)).toBe(kind);
  });
});
