import { describe, expect, it } from 'vitest';
import type { EditorHost } from '../host';
import { SLASH_ITEMS, TURN_INTO_ITEMS } from './catalogue';
import { filterSlashItems, slashSections } from './filter';

const withDatabases = { databases: { Block: () => null, createInline: () => 'db', createFullPage: () => 'p' } } as unknown as EditorHost;
const plain = {} as EditorHost;
const labels = (q: string, host: EditorHost | null = plain) => filterSlashItems(q, host).map((i) => i.label);

describe('slash filtering', () => {
  it('"to": label prefixes, then word prefixes, then keyword prefixes, then fuzzy hits', () => {
    const result = labels('to');
    expect(result.slice(0, 8)).toEqual([
      'To-do list',
      'Toggle list',
      'Toggle heading 1',
      'Toggle heading 2',
      'Toggle heading 3',
      'Link to page',
      'Table of contents',
      'Date or reminder',
    ]);
    expect(new Set(result).size).toBe(result.length);
  });

  it('"2" puts 2 columns first', () => {
    expect(labels('2')[0]).toBe('2 columns');
  });

  it('is case- and space-insensitive', () => {
    expect(labels('  HEAD ')).toEqual(labels('head'));
  });

  it('the empty query lists no database items and no provider embeds', () => {
    const ids = filterSlashItems('', withDatabases).map((i) => i.id);
    expect(ids.some((id) => id.startsWith('embed-'))).toBe(false);
    const shown = slashSections('', filterSlashItems('', withDatabases)).flatMap((s) => s.items.map((i) => i.id));
    expect(shown.some((id) => id.startsWith('db-'))).toBe(false);
    expect(shown).toContain('embed');
  });

  it.each([
    ['with databases', withDatabases, true],
    ['without databases', plain, false],
  ])('"board" %s', (_name, host, shows) => {
    const ids = filterSlashItems('board', host).map((i) => i.id);
    expect(ids.includes('db-board')).toBe(shows);
    expect(ids.some((id) => id.startsWith('db-'))).toBe(shows);
  });

  it('a provider name finds its embed entry', () => {
    expect(filterSlashItems('google maps', plain)[0].id).toBe('embed-Google Maps');
  });

  it('finds near misses by fuzzy match', () => {
    expect(labels('calout')).toContain('Callout');
  });

  it('an unknown word finds nothing', () => {
    expect(labels('zzzzqqq')).toEqual([]);
  });

  it('groups the empty query under headings in order, flat otherwise', () => {
    expect(slashSections('', filterSlashItems('', plain)).map((s) => s.heading)).toEqual([
      'Basic blocks',
      'Media',
      'Embeds',
      'Advanced blocks',
      'Inline',
    ]);
    expect(slashSections('he', filterSlashItems('he', plain)).map((s) => s.heading)).toEqual([null]);
  });
});

describe('the catalogue', () => {
  it('has unique ids and the turn-into list in order', () => {
    expect(new Set(SLASH_ITEMS.map((i) => i.id)).size).toBe(SLASH_ITEMS.length);
    expect(TURN_INTO_ITEMS.map((i) => i.label)).toEqual([
      'Text',
      'To-do list',
      'Heading 1',
      'Heading 2',
      'Heading 3',
      'Bulleted list',
      'Numbered list',
      'Toggle list',
      'Quote',
      'Callout',
      'Code',
      'Toggle heading 1',
      'Toggle heading 2',
      'Toggle heading 3',
    ]);
  });

  it('names every provider entry after the provider, spaces included', () => {
    expect(SLASH_ITEMS.filter((i) => i.id.startsWith('embed-')).map((i) => i.id)).toContain('embed-Google Drive');
  });
});
