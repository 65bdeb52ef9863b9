// @vitest-environment happy-dom
import { it } from 'vitest';
import { act, createElement } from 'react';
import { createRoot } from 'react-dom/client';
import * as Y from 'yjs';
import { seededRandom } from '../core/shared/seededRandom';
import { MapStore } from '../maps/store';
import { IdeaPanel } from '../maps/page/IdeaPanel';
import { mapLooks, NO_FILTER } from '../maps/page/mapSearch';
import type { PanelCommands } from '../maps/page/panelParts';

// The map page's panel and search on a 1,000-idea map beside a 50-idea map:
// opening the Idea panel, typing in its description (each key one store write
// and the panel drawn again), and searching the map (matches and every idea's
// look). Medians are printed with their ratio, never asserted.

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function seededMap(ideas: number): { store: MapStore; ids: string[] } {
  const random = seededRandom(7);
  const store = new MapStore(new Y.Doc());
  const ids = [store.init('Central idea')];
  store.transact(() => {
    for (let i = 1; i < ideas; i++) {
      ids.push(
        store.insertNode({
          parentId: ids[Math.floor(Math.pow(random(), 0.5) * ids.length)],
          title: `Idea ${i} ${random() < 0.3 ? 'pressure' : 'rhythm'}`,
          description: random() < 0.3 ? `About idea ${i}` : '',
          category: random() < 0.2 ? 'Drug' : null,
          tags: random() < 0.1 ? ['todo'] : [],
        }),
      );
    }
    for (let i = 0; i < ideas / 20; i++) store.insertEdge(ids[Math.floor(random() * ideas)], ids[Math.floor(random() * ideas)]);
  });
  store.undo.clear();
  return { store, ids };
}

const commands: PanelCommands = { openNotes() {}, renamed() {}, selectIdea() {}, selectEdge() {}, run() {}, newGroup() {} };

function median(times: number[]): number {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timed(rounds: number, run: () => void): number {
  const times: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  return median(times);
}

function figures(ideas: number) {
  const { store, ids } = seededMap(ideas);
  const target = ids[Math.floor(ids.length / 2)];
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  const open = timed(30, () => {
    act(() => root.render(createElement(IdeaPanel, { key: Math.random(), store, id: target, readOnly: false, commands })));
  });
  const field = host.querySelector<HTMLTextAreaElement>('[aria-label="Description"]')!;
  const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
  let text = '';
  const typing = timed(60, () => {
    text += 'x';
    act(() => {
      setter.call(field, text);
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
  });
  act(() => root.unmount());
  host.remove();
  let q = 0;
  const search = timed(60, () => {
    const ordered = store.ordered({ visibleOnly: true });
    const matches = store.search(q++ % 2 ? 'pressure idea' : 'rhythm');
    mapLooks(ordered, matches, 0, NO_FILTER);
  });
  store.destroy();
  return { open, typing, search };
}

it('prints the Idea panel and map search on 1,000 ideas beside 50', () => {
  figures(50); // warm-up
  const small = figures(50);
  const large = figures(1000);
  const row = (name: string, a: number, b: number) => `${name.padEnd(28)} 50 ideas ${a.toFixed(3)} ms · 1,000 ideas ${b.toFixed(3)} ms · ratio ${(b / a).toFixed(2)}`;
  console.log(
    [
      '[bench] map page panels and search (median)',
      row('open the Idea panel', small.open, large.open),
      row('one key in its description', small.typing, large.typing),
      row('search the map', small.search, large.search),
    ].join('\n'),
  );
});
