import { describe, expect, it } from 'vitest';
import type { BlockJson } from '../editor/content/types';
import { onceEach, readPublishedPages, rewritePublishedBlocks } from './publishedCopy';
import { cleanSlugInput, slugFromTitle } from './slug';

describe('slugs', () => {
  it.each([
    ['Über Café!', 'uber-cafe'],
    ['  Road map_2027 -- draft ', 'road-map-2027-draft'],
    ['!!!', 'page'],
    ['ﬁle №1', 'file-no1'],
    ['a'.repeat(80), 'a'.repeat(50)],
  ])('%j starts as %j', (title, slug) => {
    expect(slugFromTitle(title)).toBe(slug);
  });

  it('keeps only a–z, digits and "-" as the user types', () => {
    expect(cleanSlugInput('My Page/É')).toBe('my-page--');
  });
});

const p = (...content: BlockJson[]): BlockJson => ({ type: 'paragraph', attrs: { id: 'b1' }, content });
const text = (t: string): BlockJson => ({ type: 'text', text: t });
const pageMention = (id: string, label: string): BlockJson => ({ type: 'mention', attrs: { kind: 'page', id, label, mentionId: 'm-old' } });

describe('rewritePublishedBlocks', () => {
  it('points links at the copies and turns everything else into plain content', async () => {
    const idMap = new Map([['child', 'NEWCHILD']]);
    const fetched: string[] = [];
    const copy = onceEach(async (fileId, name) => {
      fetched.push(`${fileId}:${name}`);
      return fileId === 'gone' ? null : `local:new-${fileId}`;
    });
    const out = await rewritePublishedBlocks(
      [
        p(text('See '), pageMention('child', 'Child'), text(' and '), pageMention('secret', 'Secret plans'), text('.')),
        { type: 'pageBlock', attrs: { id: 'b2', pageId: 'child', kind: 'child' } },
        { type: 'pageBlock', attrs: { pageId: 'unpublished', kind: 'link' } },
        { type: 'database', attrs: { databaseId: 'd1' } },
        { type: 'syncedBlock', attrs: { syncedId: 's1' } },
        { type: 'media', attrs: { kind: 'image', src: 'local:f1', name: 'photo.png' } },
        { type: 'media', attrs: { kind: 'file', src: 'local:f1', name: null } },
        { type: 'media', attrs: { kind: 'file', src: 'local:gone' } },
        { type: 'media', attrs: { kind: 'image', src: 'https://example.com/a.png' } },
        text('stray'),
      ],
      idMap,
      copy,
    );
    const [para, ...rest] = out;
    expect(para.attrs?.id).toBeUndefined();
    expect(para.content?.map((n) => n.type)).toEqual(['text', 'mention', 'text']);
    expect(para.content?.[1].attrs).toMatchObject({ kind: 'page', id: 'NEWCHILD', label: 'Child' });
    expect(para.content?.[1].attrs?.mentionId).not.toBe('m-old');
    expect(para.content?.[2].text).toBe(' and Secret plans.');
    expect(rest).toEqual([
      { type: 'pageBlock', attrs: { pageId: 'NEWCHILD', kind: 'child' } },
      { type: 'paragraph' },
      { type: 'paragraph' },
      { type: 'paragraph' },
      { type: 'media', attrs: { kind: 'image', src: 'local:new-f1', name: 'photo.png' } },
      { type: 'media', attrs: { kind: 'file', src: 'local:new-f1', name: null } },
      { type: 'paragraph' },
      { type: 'media', attrs: { kind: 'image', src: 'https://example.com/a.png' } },
    ]);
    // Each file is fetched once, however many blocks show it.
    expect(fetched).toEqual(['f1:photo.png', 'gone:file']);
  });

  it('reads the published pages, refusing an answer without any', () => {
    expect(readPublishedPages({ pages: [{ id: 'a', parentId: null, title: 'A', icon: '📄', blocks: [{ type: 'paragraph' }, 7] }, { title: 'no id' }] })).toEqual([
      { id: 'a', parentId: null, title: 'A', icon: '📄', blocks: [{ type: 'paragraph' }] },
    ]);
    expect(() => readPublishedPages({ pages: [] })).toThrow('This page isn’t published');
  });
});
