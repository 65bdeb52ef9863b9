import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { MapStore } from './mapStore';
import { buildSampleMap, SAMPLE_TITLE } from './sample';

describe('the sample map', () => {
  it('holds eight coloured branches with their topics, three labelled links and a radial arrangement that cannot be undone', () => {
    const store = new MapStore(new Y.Doc());
    buildSampleMap(store);
    const snap = store.snapshot();
    const central = snap.nodes.get(store.centralId!)!;
    expect(central.title).toBe(SAMPLE_TITLE);
    expect(central.description).toMatch(/^A sample map: /);
    const branches = store.childrenOf(central.id);
    expect(branches.map((b) => [b.title, b.colour, b.size])).toEqual([
      ['Pathophysiology', 'burgundy', 3],
      ['Risk factors', 'amber', 3],
      ['Clinical presentation', 'rose', 3],
      ['ECG findings', 'teal', 3],
      ['Investigations', 'slate', 3],
      ['Differential diagnoses', 'violet', 3],
      ['Management', 'gold', 3],
      ['Complications', 'sage', 3],
    ]);
    expect(branches[1].description).toBe('Who is at risk, and why — placeholder for your notes.');
    expect(snap.nodes.size).toBe(36);
    // Children carry their branch's category and colour; deeper ones get smaller.
    const byTitle = new Map([...snap.nodes.values()].map((n) => [n.title, n]));
    expect(byTitle.get('STEMI')).toMatchObject({ category: 'Management', colour: 'gold', size: 2 });
    expect(byTitle.get('Primary PCI')).toMatchObject({ size: 1 });
    expect(store.path(byTitle.get('Indications and timing')!.id).map((n) => n.title)).toEqual([SAMPLE_TITLE, 'Management', 'STEMI', 'Primary PCI', 'Indications and timing']);
    const links = [...snap.edges.values()].map((e) => [snap.nodes.get(e.sourceId)!.title, snap.nodes.get(e.targetId)!.title, e.label, e.strength]);
    expect(links).toEqual([
      ['Hypertension', 'Cardiovascular disease', 'associated with', 3],
      ['Diabetes', 'Coronary artery disease', 'associated with', 3],
      ['Atrial fibrillation', 'Ischaemic stroke', 'associated with', 3],
    ]);
    expect(snap.meta.layout).toBe('free');
    const spots = new Set([...snap.nodes.values()].map((n) => `${n.x},${n.y}`));
    expect(spots.size).toBe(36);
    expect(store.undo.canUndo()).toBe(false);
    store.destroy();
  });
});
