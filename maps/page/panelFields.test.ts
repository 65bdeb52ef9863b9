import { describe, expect, it } from 'vitest';
import { makeStore, tree } from '../store/testing';
import { addTag, cleanCategory, connectionsOf, notesPreview, pageChoices, panelFor, pathText } from './panelFields';

const set = (...ids: string[]) => new Set(ids);

describe('which panel shows', () => {
  it.each([
    ['hidden by the preference', { shown: false, mode: 'map', selection: set('a'), edge: 'e' }, null],
    ['nothing chosen in auto mode', { shown: true, mode: 'auto', selection: set(), edge: null }, null],
    ['a selected link first', { shown: true, mode: 'auto', selection: set('a'), edge: 'e' }, 'link'],
    ['one idea', { shown: true, mode: 'auto', selection: set('a'), edge: null }, 'idea'],
    ['several ideas', { shown: true, mode: 'auto', selection: set('a', 'b'), edge: null }, 'selection'],
    ['map mode with nothing chosen', { shown: true, mode: 'map', selection: set(), edge: null }, 'map'],
  ] as const)('%s', (_name, state, kind) => {
    expect(panelFor(state)).toBe(kind);
  });
});

describe('tags and categories', () => {
  it.each([
    ['plain', ['a'], 'b', ['a', 'b']],
    ['trimmed, without its leading #', [], '  #risk ', ['risk']],
    ['already there', ['risk'], '#risk', null],
    ['empty', ['a'], '  # ', null],
  ])('adding %s', (_name, tags, typed, result) => {
    expect(addTag(tags, typed)).toEqual(result);
  });

  it.each([
    ['  Drug ', 'Drug'],
    ['   ', null],
    ['', null],
  ])('category %j is stored as %j', (typed, stored) => {
    expect(cleanCategory(typed)).toBe(stored);
  });
});

describe('an idea in the panel', () => {
  it('shows its path and its connections with their direction and label', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'A>B', 'C>D');
    store.updateNode(ids.D, { title: '' });
    store.addEdge(ids.B, ids.D, { directed: true, label: 'causes' });
    store.addEdge(ids.C, ids.B, { directed: true });
    store.addEdge(ids.B, ids.A);
    expect(pathText(store, ids.B)).toBe('C → A → B');
    expect(connectionsOf(store, ids.B).map((c) => `${c.arrow}${c.title}${c.label ? ` · ${c.label}` : ''}`)).toEqual(['→ Untitled · causes', '← C', 'A']);
  });

  it.each([
    ['short text, trimmed', '  Chest pain  ', 'Chest pain'],
    ['nothing', '   ', null],
    ['320 characters get the mark', 'x'.repeat(320), `${'x'.repeat(320)}…`],
    ['longer text is cut at 320', 'y'.repeat(500), `${'y'.repeat(320)}…`],
  ])('the notes preview of %s', (_name, text, preview) => {
    expect(notesPreview(text)).toBe(preview);
  });

  it('offers pages other than its notes page, linked pages, the map and map pages, at most 8', () => {
    const hits = [
      { id: 'notes', kind: 'page' },
      { id: 'map', kind: 'neuralMap' },
      { id: 'other-map', kind: 'neuralMap' },
      { id: 'linked', kind: 'page' },
      ...Array.from({ length: 10 }, (_, i) => ({ id: `p${i}`, kind: i % 2 ? 'page' : 'database' })),
    ];
    const chosen = pageChoices(hits, { pageId: 'notes', linkedPageIds: ['linked'] }, 'map').map((p) => p.id);
    expect(chosen).toEqual(['p0', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7']);
  });
});
