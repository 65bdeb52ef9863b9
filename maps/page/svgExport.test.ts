// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { curveLines } from '../canvas/curves';
import { visibleIds } from '../layouts';
import { makeStore, tree } from '../store/testing';
import { buildSvg, escapeXml, pngScale, svgBox, wrapTitle, type SvgScene } from './svgExport';

function sceneOf(build: (store: ReturnType<typeof makeStore>['store'], ids: Record<string, string>) => void = () => {}): SvgScene {
  const { store } = makeStore();
  const ids = tree(store, 'C>A', 'C>B', 'A>D');
  build(store, ids);
  const snapshot = store.snapshot();
  const ideas = store.ordered({ visibleOnly: true });
  const positions = new Map(ideas.map((n, i) => [n.id, { x: i * 200, y: i * 50 }]));
  const sizes = new Map(ideas.map((n) => [n.id, { w: 180, h: 44 }]));
  return { ideas, centralId: store.centralId, positions, sizeOf: (id) => sizes.get(id), lines: curveLines(snapshot, visibleIds(snapshot)), style: 'organic', theme: 'dark' };
}

const parse = (svg: string) => new DOMParser().parseFromString(svg, 'image/svg+xml');

describe('the SVG picture', () => {
  it('parses, holds every visible idea title, escaped, and each curve with its label', () => {
    const scene = sceneOf((store, ids) => {
      store.updateNode(ids.B, { title: 'Risk <high> & "rising"', category: 'Drug', tags: ['x'] });
      store.updateNode(ids.A, { collapsed: true });
      store.addEdge(ids.B, ids.A, { label: 'causes', directed: true });
    });
    const { svg, width, height } = buildSvg(scene, 'all');
    const doc = parse(svg);
    const root = doc.documentElement;
    expect(root.tagName.toLowerCase()).toBe('svg');
    expect(root.getAttribute('width')).toBe(String(width));
    expect(root.getAttribute('height')).toBe(String(height));
    const text = [...doc.querySelectorAll('g[data-idea] text')]
      .map((t) => (t.querySelector('tspan') ? [...t.querySelectorAll('tspan')].map((s) => s.textContent).join(' ') : t.textContent))
      .join(' | ');
    for (const title of ['C', 'A', 'Risk <high> & "rising"', 'DRUG']) expect(text).toContain(title);
    expect(text.split(' | ')).not.toContain('D');
    // Two tree curves and the link with its arrowhead and a label drawn twice (halo, then text).
    expect(doc.querySelectorAll('path')).toHaveLength(3);
    expect(doc.querySelectorAll('polygon')).toHaveLength(1);
    expect([...doc.querySelectorAll('text')].filter((t) => t.textContent === 'causes')).toHaveLength(2);
  });

  it.each([
    ['whole map: cards plus 60 on every side', 'all', undefined, { x: -150, y: -82, width: 900, height: 314 }],
    ['current view: the visible world', 'view', { minX: 10, minY: 20, maxX: 410.2, maxY: 320 }, { x: 10, y: 20, width: 401, height: 300 }],
  ] as const)('box of the %s', (_name, scope, view, box) => {
    expect(svgBox({ ...sceneOf(), view }, scope)).toEqual(box);
  });

  it('is 800 × 600 for an empty map', () => {
    expect(svgBox({ ...sceneOf(), ideas: [] }, 'all')).toEqual({ x: 0, y: 0, width: 800, height: 600 });
  });

  it.each([
    ['fits on one line', 'Chest pain', 20, ['Chest pain']],
    ['breaks at words', 'one two three four', 9, ['one two', 'three', 'four']],
    ['a long word stays whole', 'Echocardiography now', 8, ['Echocardiography', 'now']],
    ['at most four lines', 'a b c d e f', 1, ['a', 'b', 'c', 'd']],
  ])('wraps a title that %s', (_name, text, max, lines) => {
    expect(wrapTitle(text, max)).toEqual(lines);
  });

  it.each([
    ['a small map at twice its size', 800, 600, 2],
    ['a map 10000 wide at 8192 / 10000', 10000, 300, 0.8192],
    ['a tall map by its height', 300, 16384, 0.5],
  ])('draws %s', (_name, w, h, scale) => {
    expect(pngScale(w, h)).toBeCloseTo(scale, 6);
  });

  it('escapes the four markup characters', () => {
    expect(escapeXml('a & <b> "c"')).toBe('a &amp; &lt;b&gt; &quot;c&quot;');
  });
});
