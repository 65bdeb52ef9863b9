import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { exportJSON, exportMarkdown, importJSON, JSON_FORMAT, linkedPages, parseMapJSON, plainTextOf } from './formats';
import { MapStore } from './mapStore';
import { makeStore, titles, tree } from './testing';

const file = (extra: Record<string, unknown> = {}) => ({ format: JSON_FORMAT, version: 1, nodes: [], edges: [], ...extra });

describe('exportJSON', () => {
  it('writes the file fields, ideas in outline order and only valid links by creation time', () => {
    const { store, doc, clock } = makeStore(10);
    const ids = tree(store, 'B', 'C>A', 'A>A1');
    clock.t = 30;
    const late = store.addEdge(ids.A, ids.B)!;
    clock.t = 20;
    const early = store.addEdge(ids.A1, ids.B, { label: 'x' })!;
    doc.getMap('nmEdges').set('self', new Y.Map<unknown>([['sourceId', ids.A], ['targetId', ids.A]]));
    doc.getMap('nmEdges').set('dangling', new Y.Map<unknown>([['sourceId', ids.A], ['targetId', 'gone']]));
    store.addGroup('G', [ids.A]);
    store.setLayout('radial');
    store.setViewport({ x: 1, y: 2, zoom: 1.5 });
    const out = exportJSON(store, 'My map');
    expect(out).toMatchObject({
      format: 'tesk.neural-map',
      version: 1,
      title: 'My map',
      meta: { centralNodeId: ids.C, layout: 'radial' },
      viewport: { x: 1, y: 2, zoom: 1.5 },
    });
    expect(titles(out.nodes)).toEqual(['C', 'A', 'A1', 'B']);
    expect(out.nodes[1]).toMatchObject({ id: ids.A, parentId: ids.C, order: expect.any(String), size: 2 });
    expect(out.edges.map((e) => e.id)).toEqual([early, late]);
    expect(out.groups.map((g) => g.label)).toEqual(['G']);
    expect(JSON.parse(JSON.stringify(out))).toEqual(out);
  });

  it('gives a null viewport when none is stored', () => {
    const { store } = makeStore();
    store.init();
    expect(exportJSON(store, '').viewport).toBeNull();
  });
});

describe('parseMapJSON', () => {
  it.each([
    ['a string', 'text', 'This file isn’t a Neural Map export.'],
    ['null', null, 'This file isn’t a Neural Map export.'],
    ['another format', { format: 'other', version: 1, nodes: [] }, 'This file isn’t a Neural Map export.'],
    ['version 2', file({ version: 2 }), 'This map was made by a newer version of the app.'],
    ['a text version', file({ version: '1' }), 'This map was made by a newer version of the app.'],
    ['no nodes', file({ nodes: undefined }), 'The map file is damaged (no nodes).'],
    ['edges not a list', file({ edges: {} }), 'The map file is damaged (no nodes).'],
  ])('refuses %s', (_name, value, message) => {
    expect(() => parseMapJSON(value)).toThrowError(new Error(message));
  });

  it('keeps valid entries and falls back for meta, viewport and title', () => {
    const parsed = parseMapJSON(
      file({
        nodes: [{ id: 'a', title: 'A' }, { id: 3 }, 'x', { id: 'b' }],
        edges: [{ id: 'e1', sourceId: 'a', targetId: 'b' }, { id: 'e2', sourceId: 'a', targetId: 'z' }, { sourceId: 'a', targetId: 'b' }],
        groups: [{ id: 'g' }, { label: 'no id' }],
        meta: { layout: 'spiral', centralNodeId: 'zz' },
        viewport: { x: 1, y: 1, zoom: 0 },
        edgesMissing: true,
      }),
    );
    expect(parsed).toEqual({
      title: 'Imported map',
      layout: 'free',
      centralNodeId: 'a',
      viewport: null,
      nodes: [{ id: 'a', title: 'A' }, { id: 'b' }],
      edges: [{ id: 'e1', sourceId: 'a', targetId: 'b' }],
      groups: [{ id: 'g' }],
    });
    const other = parseMapJSON(file({ title: 'T', nodes: [{ id: 'a' }, { id: 'b' }], meta: { layout: 'force', centralNodeId: 'b' }, viewport: { x: 1, y: 2, zoom: 2 } }));
    expect(other).toMatchObject({ title: 'T', layout: 'force', centralNodeId: 'b', viewport: { x: 1, y: 2, zoom: 2 } });
    expect(parseMapJSON({ format: JSON_FORMAT, version: 0, nodes: [] })).toMatchObject({ centralNodeId: null, edges: [] });
  });
});

describe('importJSON', () => {
  it('round-trips a map through its export into another document', () => {
    const a = makeStore();
    const ids = tree(a.store, 'C>A', 'A>A1', 'B');
    a.store.updateNode(ids.A1, { tags: ['t'], description: 'd', aiUnverified: true, source: 'ai' });
    a.store.addEdge(ids.A1, ids.B, { label: 'l', directed: true });
    a.store.addGroup('G', [ids.B], 'green');
    a.store.setLayout('tree-down');
    a.store.setViewport({ x: 5, y: 6, zoom: 0.5 });
    const text = JSON.stringify(exportJSON(a.store, 'Title'), null, 2);
    const b = new MapStore(new Y.Doc());
    importJSON(b, parseMapJSON(JSON.parse(text)));
    expect(b.ordered()).toEqual(a.store.ordered());
    expect([...b.snapshot().edges.values()]).toEqual([...a.store.snapshot().edges.values()]);
    expect([...b.snapshot().groups.values()]).toEqual([...a.store.snapshot().groups.values()]);
    expect(b.snapshot().meta).toEqual(a.store.snapshot().meta);
    expect(b.getViewport()).toEqual({ x: 5, y: 6, zoom: 0.5 });
  });

  it('replaces the map in one undoable step', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A');
    importJSON(store, parseMapJSON(file({ nodes: [{ id: 'x', title: 'X', weird: { kept: true } }] })));
    expect(titles(store.ordered())).toEqual(['X']);
    expect(store.centralId).toBe('x');
    expect((store.doc.getMap('nmNodes').get('x') as Y.Map<unknown>).get('weird')).toEqual({ kept: true });
    store.undo.undo();
    expect(store.ordered().map((n) => n.id)).toEqual([ids.C, ids.A]);
  });

  it('leaves the map alone when the file is from a newer version', () => {
    const { store } = makeStore();
    tree(store, 'C>A');
    const before = exportJSON(store, '');
    expect(() => importJSON(store, parseMapJSON(file({ version: 2, nodes: [{ id: 'x' }] })))).toThrow(
      'This map was made by a newer version of the app.',
    );
    expect(exportJSON(store, '')).toEqual(before);
  });
});

describe('exportMarkdown', () => {
  it('writes the outline with icons, categories, tags, descriptions and links, escaped', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'A>A1', 'C>B');
    store.updateNode(ids.C, { title: 'Heart *care*' });
    store.updateNode(ids.A, { icon: '🫀', category: 'cat_1', tags: ['two words', 'x'], description: '  line one\nline two  ' });
    store.updateNode(ids.A1, { title: '' });
    store.addEdge(ids.A, ids.B, { label: 'see [B]', directed: true });
    store.addEdge(ids.B, ids.A1);
    expect(exportMarkdown(store, '')).toBe(
      [
        '# Untitled map',
        '',
        '- **Heart \\*care\\***',
        '  - 🫀 A _(cat\\_1)_ #two-words #x',
        '    line one',
        '    line two',
        '    - Linked to: B (see \\[B\\])',
        '    - Untitled',
        '      - Linked to: B',
        '  - B',
        '    - Linked to: Untitled',
        '',
      ].join('\n'),
    );
  });

  it('bolds the central idea and titles the file', () => {
    const { store } = makeStore();
    store.init('Only');
    expect(exportMarkdown(store, 'Map')).toBe('# Map\n\n- **Only**\n');
  });
});

describe('linked pages and plain text', () => {
  it('lists the distinct linked pages, sorted', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'B');
    store.updateNode(ids.A, { linkedPageIds: ['p2', 'p1'] });
    store.updateNode(ids.B, { linkedPageIds: ['p1', 'P0'] });
    expect(linkedPages(store)).toEqual(['P0', 'p1', 'p2']);
  });

  it('gives one line per idea in outline order, leaving empty parts out', () => {
    const { store } = makeStore();
    const ids = tree(store, 'C>A', 'B');
    store.updateNode(ids.A, { description: 'about a', tags: ['t1', 't2'], category: 'Cat' });
    store.updateNode(ids.B, { title: '' });
    expect(plainTextOf(store)).toBe('C\nA about a t1 t2 Cat\n');
  });
});
