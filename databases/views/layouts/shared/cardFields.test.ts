import { describe, expect, it } from 'vitest';
import { database, property, row, view } from '../../../compute/records';
import { cardFields, cardPreview, cardSizeClass, coverPreview, keepsPreviewArea } from './cardFields';

const notes = property('notes', 'Notes', 'text');
const done = property('done', 'Done', 'checkbox');
const calc = property('calc', 'Calc', 'formula', { formula: { expression: '1' } });
const files = property('files', 'Files', 'files');
const photos = property('photos', 'Photos', 'files');
const db = database('db', [notes, done, calc, files, photos]);

describe('card fields', () => {
  it('shows visible properties with a stored value, and computed ones always', () => {
    const v = view('v', { visible: ['notes', 'done', 'calc', 'gone'] });
    expect(cardFields(db, v, row('a', 'db', { notes: 'x', done: true })).map((p) => p.id)).toEqual(['notes', 'done', 'calc']);
    expect(cardFields(db, v, row('b', 'db', { notes: '', done: false })).map((p) => p.id)).toEqual(['calc']);
  });

  it.each([
    ['gradient:3', { kind: 'gradient', n: 3 }],
    ['gradient:99', { kind: 'gradient', n: 1 }],
    ['color:blue', { kind: 'color', name: 'blue' }],
    ['color:url(x)', { kind: 'color', name: 'gray' }],
    ['local:abc', { kind: 'image', src: 'local:abc' }],
    ['https://example.com/a.png', { kind: 'none' }],
    ['javascript:alert(1)', { kind: 'none' }],
    [42, { kind: 'none' }],
    [null, { kind: 'none' }],
  ])('cover %s previews as %o', (cover, want) => {
    expect(coverPreview(cover)).toEqual(want);
  });

  it('previews the first image of the chosen files property, else of the first one', () => {
    const r = row('a', 'db', {
      files: [{ src: 'local:doc', name: 'a.pdf', size: 1 }, { src: 'local:img', name: 'b.PNG', size: 1 }],
      photos: [{ src: 'local:p', name: 'p.jpg', size: 1 }, 'junk'],
    });
    expect(cardPreview(db, view('v', { cardPreview: 'files', cardFilesProperty: 'photos' }), r)).toEqual({ kind: 'image', src: 'local:p' });
    expect(cardPreview(db, view('v', { cardPreview: 'files', cardFilesProperty: 'gone' }), r)).toEqual({ kind: 'image', src: 'local:img' });
    expect(cardPreview(db, view('v', { cardPreview: 'none' }), r)).toEqual({ kind: 'none' });
    expect(cardPreview(db, view('v', { cardPreview: 'files' }), row('c', 'db', { files: 'oops' }))).toEqual({ kind: 'none' });
  });

  it('keeps an empty preview area on boards, and on galleries only when some card has a preview', () => {
    const v = view('v', { cardPreview: 'cover' });
    const none = { kind: 'none' } as const;
    expect(keepsPreviewArea('board', v, [none])).toBe(true);
    expect(keepsPreviewArea('gallery', v, [none])).toBe(false);
    expect(keepsPreviewArea('gallery', v, [none, { kind: 'color', name: 'red' }])).toBe(true);
    expect(keepsPreviewArea('board', view('w', { cardPreview: 'none' }), [none])).toBe(false);
  });

  it('reads unknown card sizes as medium', () => {
    expect([cardSizeClass('small'), cardSizeClass('huge'), cardSizeClass(undefined)]).toEqual(['db-card-small', 'db-card-medium', 'db-card-medium']);
  });
});
