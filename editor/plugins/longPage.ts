import type { Node as PmNode } from 'prosemirror-model';
import { Plugin, PluginKey, TextSelection, type EditorState, type Transaction } from 'prosemirror-state';
import { Decoration, DecorationSet, type EditorView } from 'prosemirror-view';

// A browser lays out and hit-tests every child of an editable element on each
// keystroke, so a page of thousands of top-level blocks pays for all of them.
// On a long page only the blocks near the viewport (and the ones holding the
// selection) are displayed; the rest are hidden and stood in for by spacers of
// their measured (or, until seen, estimated) height. The document itself is
// untouched: this is decoration only.

/** Pages with at least this many top-level blocks are drawn windowed. */
export const LONG_PAGE_BLOCKS = 300;
/** Screens of content kept drawn above and below the visible one. */
const MARGIN_SCREENS = 1.5;
/** Blocks drawn when nothing has been measured yet. */
const FIRST_WINDOW = 80;
/** The most blocks the viewport window holds, however short they are. */
const MAX_WINDOW = 600;

export type BlockRange = readonly [from: number, to: number];

export interface LongPageState {
  /** Top-level blocks around the viewport, inclusive. */
  readonly window: BlockRange;
  /** What is drawn: the window and the blocks holding the selection's ends, merged and sorted. */
  readonly ranges: readonly BlockRange[];
  readonly decorations: DecorationSet;
}

export const longPageKey = new PluginKey<LongPageState | null>('longPage');

/** Sorted, merged ranges; touching ranges join. */
export function mergeRanges(ranges: readonly BlockRange[]): BlockRange[] {
  const sorted = [...ranges].sort((a, b) => a[0] - b[0]);
  const out: [number, number][] = [];
  for (const [from, to] of sorted) {
    const last = out[out.length - 1];
    if (last && from <= last[1] + 1) last[1] = Math.max(last[1], to);
    else out.push([from, to]);
  }
  return out;
}

function sameRanges(a: readonly BlockRange[], b: readonly BlockRange[]): boolean {
  return a.length === b.length && a.every((r, i) => r[0] === b[i][0] && r[1] === b[i][1]);
}

const clampIndex = (i: number, count: number) => Math.max(0, Math.min(count - 1, i));

/** A first window around a block, before anything near it has been measured; clamped later. */
const windowAround = (i: number): BlockRange => [i - FIRST_WINDOW / 4, i + (FIRST_WINDOW * 3) / 4];

/** The top-level index of the block holding a position (the next block at a boundary, the last at the end). */
function blockIndexAt(state: EditorState, pos: number): number {
  return clampIndex(state.doc.resolve(pos).index(0), state.doc.childCount);
}

/**
 * A guess of a block's height in pixels before it has been drawn. Only the
 * spacers use it, and a drawn block replaces it with its real height.
 */
export function estimateHeight(node: PmNode): number {
  const name = node.type.name;
  if (name === 'paragraph') return 32 + 26 * Math.floor(node.content.size / 90);
  if (name === 'heading') return ([0, 62, 52, 44][node.attrs.level as number] ?? 44) + 30 * Math.floor(node.content.size / 60);
  if (name === 'codeBlock') return 30 + 21 * Math.max(1, node.textContent.split('\n').length);
  if (node.isTextblock) return 34;
  if (node.type.spec.group?.includes('list') || name.endsWith('List')) {
    let sum = 0;
    node.forEach((item) => (sum += 30 + 26 * Math.floor(item.content.size / 90)));
    return Math.max(30, sum);
  }
  if (node.isAtom) return name === 'horizontalRule' ? 26 : 200;
  return 40 + 30 * node.childCount;
}

/** Heights of top-level blocks: measured where drawn, estimated elsewhere. */
export class HeightModel {
  private measured = new WeakMap<PmNode, number>();
  private readonly estimated = new WeakMap<PmNode, number>();
  private tops: Float64Array | null = null;
  private topsOf: PmNode | null = null;

  height(node: PmNode): number {
    const measured = this.measured.get(node);
    if (measured !== undefined) return measured;
    let estimate = this.estimated.get(node);
    if (estimate === undefined) this.estimated.set(node, (estimate = estimateHeight(node)));
    return estimate;
  }

  record(node: PmNode, px: number): void {
    if (!(px >= 0) || this.measured.get(node) === px) return;
    this.measured.set(node, px);
    this.tops = null;
  }

  /** Forgets what was measured (the column width changed, so lines wrap anew). */
  reset(): void {
    this.measured = new WeakMap();
    this.tops = null;
  }

  /** `tops[i]` is the height of the blocks before block i; `tops[childCount]` is the whole. */
  prefix(doc: PmNode): Float64Array {
    if (this.tops && this.topsOf === doc) return this.tops;
    const tops = new Float64Array(doc.childCount + 1);
    let sum = 0;
    doc.forEach((node, _offset, i) => {
      tops[i] = sum;
      sum += this.height(node);
    });
    tops[doc.childCount] = sum;
    this.tops = tops;
    this.topsOf = doc;
    return tops;
  }

  /** The height the blocks from..to (inclusive) take. */
  span(doc: PmNode, from: number, to: number): number {
    if (to < from) return 0;
    const tops = this.prefix(doc);
    return tops[Math.min(to + 1, doc.childCount)] - tops[from];
  }
}

/** The first index whose top is above `y`, by bisection over the prefix sums. */
function indexAt(tops: Float64Array, count: number, y: number): number {
  let lo = 0;
  let hi = count - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (tops[mid] <= y) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/**
 * The window of blocks to draw so that `margin` pixels above and below the
 * visible band are covered. Positions are in the model's coordinates: block i
 * starts at `tops[i]`; `visibleTop` and `visibleBottom` are in the same terms.
 */
export function pickWindow(tops: Float64Array, count: number, visibleTop: number, visibleBottom: number, margin: number): BlockRange {
  let from = indexAt(tops, count, visibleTop - margin);
  let to = indexAt(tops, count, visibleBottom + margin);
  if (to - from + 1 > MAX_WINDOW) {
    // Very short blocks: keep the ones around the visible band.
    const middle = indexAt(tops, count, (visibleTop + visibleBottom) / 2);
    from = Math.max(0, middle - (MAX_WINDOW >> 1));
    to = Math.min(count - 1, from + MAX_WINDOW - 1);
  }
  return [from, to];
}

const models = new WeakMap<EditorView, HeightModel>();

/** The view's height model; the first spacers are drawn before the view's plugin exists. */
function modelOf(view: EditorView): HeightModel {
  let model = models.get(view);
  if (!model) models.set(view, (model = new HeightModel()));
  return model;
}

function gapWidget(pos: number, from: number, to: number): Decoration {
  return Decoration.widget(
    pos,
    (view) => {
      const gap = document.createElement('div');
      gap.className = 'long-page-gap';
      gap.setAttribute('aria-hidden', 'true');
      gap.dataset.from = String(from);
      gap.dataset.to = String(to);
      gap.style.height = `${modelOf(view).span(view.state.doc, from, to)}px`;
      return gap;
    },
    { side: -1, key: `gap:${from}-${to}`, ignoreSelection: true },
  );
}

/**
 * A spacer at the start of each gap, right after the drawn block before it, so
 * every drawn block is followed in layout by a drawn block or a spacer. Which
 * blocks show is decided by a style sheet (see `rangeRules`), not by node
 * decorations: the view would look up each of thousands of blocks in them on
 * every keystroke.
 */
function buildDecorations(doc: PmNode, ranges: readonly BlockRange[]): DecorationSet {
  const decorations: Decoration[] = [];
  const count = doc.childCount;
  let r = 0;
  let pos = 0;
  for (let i = 0; i < count; ) {
    while (r < ranges.length && ranges[r][1] < i) r++;
    const range = ranges[r];
    if (range && range[0] <= i) {
      for (; i <= range[1]; i++) pos += doc.child(i).nodeSize;
    } else {
      const gapTo = range ? range[0] - 1 : count - 1;
      decorations.push(gapWidget(pos, i, gapTo));
      for (; i <= gapTo; i++) pos += doc.child(i).nodeSize;
    }
  }
  return DecorationSet.create(doc, decorations);
}

/** The blocks that are not drawn, as 1-based runs over the editor's children that are not widgets. */
export function hiddenRuns(ranges: readonly BlockRange[], count: number): [number, number][] {
  const runs: [number, number][] = [];
  let next = 0;
  for (const [from, to] of ranges) {
    if (from > next) runs.push([next + 1, from]);
    next = to + 1;
  }
  if (next < count) runs.push([next + 1, count]);
  return runs;
}

/** Style rules that hide the blocks outside the drawn ranges of the editor marked `id`. */
export function rangeRules(id: string, ranges: readonly BlockRange[], count: number): string {
  const block = ':not(.ProseMirror-widget)';
  const scope = `.block-editor[data-long="${id}"] >`;
  const selectors = hiddenRuns(ranges, count).map(([a, b]) => `${scope} :nth-child(n+${a} of ${block}):nth-child(-n+${b} of ${block})`);
  // Screen only: a printed page shows every block (and no spacers, see editor.css).
  return selectors.length ? `@media screen { ${selectors.join(',\n')} { display: none; } }` : '';
}

/**
 * The next window state. A change that leaves the number of blocks and the
 * drawn ranges as they were (typing in a block) maps the spacers instead of
 * walking every block to place them anew.
 */
function nextState(state: EditorState, wanted: BlockRange, previous: LongPageState | null, tr: Transaction | null): LongPageState {
  const docChanged = tr === null || tr.docChanged;
  const count = state.doc.childCount;
  const from = clampIndex(wanted[0], count);
  const to = clampIndex(Math.max(wanted[1], from), count);
  const { selection } = state;
  const ranges = mergeRanges([[from, to], ...[selection.anchor, selection.head].map((p): BlockRange => {
    const i = blockIndexAt(state, p);
    return [i, i];
  })]);
  const same = previous !== null && sameRanges(ranges, previous.ranges);
  if (same && !docChanged) {
    return previous.window[0] === from && previous.window[1] === to ? previous : { ...previous, window: [from, to] };
  }
  const kept = same ? previous.ranges : ranges;
  let decorations: DecorationSet | null = null;
  if (same && tr && tr.before.childCount === count) {
    decorations = previous.decorations.map(tr.mapping, state.doc);
    // A change reaching a block's edge (turning it into another kind) can drop the spacer there.
    if (decorations.find().length !== previous.decorations.find().length) decorations = null;
  }
  return { window: [from, to], ranges: kept, decorations: decorations ?? buildDecorations(state.doc, kept) };
}

/** Shows the blocks around a position (before scrolling it into view). */
export function revealPosition(view: EditorView, pos: number): void {
  const current = longPageKey.getState(view.state);
  if (!current) return;
  const i = blockIndexAt(view.state, pos);
  if (i >= current.window[0] && i <= current.window[1]) return;
  view.dispatch(view.state.tr.setMeta(longPageKey, windowAround(i)).setMeta('addToHistory', false));
}

/** The element that scrolls the editor: its nearest scrolling ancestor, else the page. */
function scrollerOf(dom: HTMLElement): HTMLElement {
  for (let el = dom.parentElement; el; el = el.parentElement) {
    const overflow = getComputedStyle(el).overflowY;
    if (overflow === 'auto' || overflow === 'scroll') return el;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

/** The editor's drawn blocks in order, from their DOM: one element a block, widgets skipped. */
function* drawnBlocks(view: EditorView, ranges: readonly BlockRange[]): Generator<{ index: number; node: PmNode; dom: HTMLElement }> {
  const doc = view.state.doc;
  for (const [from, to] of ranges) {
    let dom = view.nodeDOM(rangeStart(doc, from)) as Element | null;
    for (let i = from; i <= to && dom; i++) {
      while (dom && dom.classList.contains('ProseMirror-widget')) dom = dom.nextElementSibling;
      if (!(dom instanceof HTMLElement)) break;
      yield { index: i, node: doc.child(i), dom };
      dom = dom.nextElementSibling;
    }
  }
}

let editorCount = 0;

/**
 * The style sheet that hides the blocks outside the drawn ranges. It is written
 * as the view computes its attributes, before the view draws the document, so
 * the browser never lays out thousands of blocks that are about to be hidden.
 */
class RangeSheet {
  private el: HTMLStyleElement | null = null;
  private ruled: readonly BlockRange[] | null = null;
  private ruledCount = -1;

  constructor(private readonly id: string) {}

  sync(state: LongPageState | null, count: number): void {
    const ranges = state?.ranges ?? null;
    if (ranges === this.ruled && (!state || count === this.ruledCount)) return;
    this.ruled = ranges;
    this.ruledCount = count;
    if (!state && !this.el) return;
    if (!this.el) {
      this.el = document.createElement('style');
      document.head.append(this.el);
    }
    this.el.textContent = state ? rangeRules(this.id, state.ranges, count) : '';
  }

  remove(): void {
    this.el?.remove();
    this.el = null;
    this.ruled = null;
  }
}

class LongPageView {
  private readonly model: HeightModel;
  private frame = 0;
  private width = 0;
  private scroller: HTMLElement | null = null;
  private gapsFitted: readonly BlockRange[] | null = null;
  /** The blocks whose height may have changed since the last measure; 'all' after a scroll, a resize or a new window. */
  private dirty: BlockRange | 'all' | null = 'all';
  private readonly onScroll = () => {
    this.dirty = 'all';
    this.measure();
  };
  private readonly onResize = () => {
    this.dirty = 'all';
    this.schedule();
  };

  constructor(
    private readonly view: EditorView,
    private readonly sheet: RangeSheet,
  ) {
    this.model = modelOf(view);
    document.addEventListener('scroll', this.onScroll, { capture: true, passive: true });
    window.addEventListener('resize', this.onResize);
    this.update();
  }

  update(_view?: EditorView, prevState?: EditorState): void {
    const state = longPageKey.getState(this.view.state);
    const doc = this.view.state.doc;
    this.sheet.sync(state ?? null, doc.childCount);
    if (!state) return;
    const before = prevState ? longPageKey.getState(prevState) : null;
    if (!prevState || !before || before.ranges !== state.ranges || prevState.doc.childCount !== doc.childCount) {
      this.dirty = 'all';
    } else if (prevState.doc !== doc && this.dirty !== 'all') {
      // Typing changes the height of the block typed in, not of the others.
      const changed = changedBlocks(prevState.doc, doc);
      if (changed) this.dirty = this.dirty ? [Math.min(this.dirty[0], changed[0]), Math.max(this.dirty[1], changed[1])] : changed;
    }
    this.schedule();
  }

  destroy(): void {
    cancelAnimationFrame(this.frame);
    this.sheet.remove();
    document.removeEventListener('scroll', this.onScroll, { capture: true });
    window.removeEventListener('resize', this.onResize);
    models.delete(this.view);
  }

  private schedule(): void {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.measure();
    });
  }

  /** Records the heights of drawn blocks and moves the window when the visible band nears its edge. */
  private measure(): void {
    const { view } = this;
    const state = longPageKey.getState(view.state);
    if (!state || !view.dom.isConnected) return;
    const doc = view.state.doc;
    const width = view.dom.clientWidth;
    if (width !== this.width) {
      if (this.width) {
        this.model.reset();
        this.gapsFitted = null;
      }
      this.width = width;
    }
    // A drawn block's height is the distance to what follows it, margins included.
    let windowTop = NaN;
    let windowBottom = NaN;
    let prev: { node: PmNode; dom: HTMLElement; top: number; index: number } | null = null;
    const close = (next: Element | null) => {
      if (!prev) return;
      const bottom = next instanceof HTMLElement ? next.getBoundingClientRect().top : prev.dom.getBoundingClientRect().bottom;
      this.model.record(prev.node, bottom - prev.top);
    };
    // Only the blocks that may have changed height, and the window's ends to see whether it still covers the view.
    const dirty = this.dirty;
    this.dirty = null;
    const [first, last] = state.window;
    const visit =
      dirty === 'all'
        ? state.ranges
        : mergeRanges([[first, first], [last, last], ...(dirty ? intersect(state.ranges, dirty) : [])]);
    for (const block of drawnBlocks(view, visit)) {
      const rect = block.dom.getBoundingClientRect();
      if (prev && prev.index === block.index - 1) this.model.record(prev.node, rect.top - prev.top);
      else close(prev?.dom.nextElementSibling ?? null);
      prev = { ...block, top: rect.top };
      if (block.index === state.window[0]) windowTop = rect.top;
      if (block.index === state.window[1]) windowBottom = rect.bottom;
    }
    close(prev?.dom.nextElementSibling ?? null);
    if (Number.isNaN(windowTop) || Number.isNaN(windowBottom)) return;
    this.scroller ??= scrollerOf(view.dom);
    const box = this.scroller === document.scrollingElement ? { top: 0, bottom: window.innerHeight } : this.scroller.getBoundingClientRect();
    const visibleTop = Math.max(box.top, 0);
    const visibleBottom = Math.max(visibleTop + 1, Math.min(box.bottom, window.innerHeight));
    const margin = (visibleBottom - visibleTop) * MARGIN_SCREENS;
    const count = doc.childCount;
    const [from, to] = state.window;
    const covered = (from === 0 || windowTop <= visibleTop - margin / 2) && (to === count - 1 || windowBottom >= visibleBottom + margin / 2);
    // Far more drawn than needed (after a jump, or a window picked before anything was measured).
    const excess = windowTop < visibleTop - 3 * margin || windowBottom > visibleBottom + 3 * margin;
    if (covered && !excess) {
      if (this.gapsFitted !== state.ranges) this.fitGaps();
      return;
    }
    const tops = this.model.prefix(doc);
    // Screen y of the model's origin, from the first block of the window, which is drawn.
    const origin = windowTop - tops[from];
    const wanted = pickWindow(tops, count, visibleTop - origin, visibleBottom - origin, margin);
    if (wanted[0] === from && wanted[1] === to) return;
    this.moveWindow(wanted);
  }

  /** Moves the window, keeping a block that stays drawn where it was on screen. */
  private moveWindow(wanted: BlockRange): void {
    const { view } = this;
    const before = longPageKey.getState(view.state)!;
    const keep = Math.max(before.window[0], wanted[0]);
    const anchor = keep <= Math.min(before.window[1], wanted[1]) ? keep : -1;
    const topOf = (index: number) => (view.nodeDOM(rangeStart(view.state.doc, index)) as HTMLElement | null)?.getBoundingClientRect().top;
    const anchorTop = anchor >= 0 ? topOf(anchor) : undefined;
    view.dispatch(view.state.tr.setMeta(longPageKey, wanted).setMeta('addToHistory', false));
    this.fitGaps();
    if (anchorTop === undefined) return;
    const after = topOf(anchor);
    if (after !== undefined && this.scroller && Math.abs(after - anchorTop) >= 1) this.scroller.scrollTop += after - anchorTop;
  }

  /** Sizes the spacers from the latest heights. */
  private fitGaps(): void {
    this.gapsFitted = longPageKey.getState(this.view.state)?.ranges ?? null;
    const doc = this.view.state.doc;
    for (const gap of this.view.dom.querySelectorAll<HTMLElement>(':scope > .long-page-gap')) {
      const px = `${this.model.span(doc, Number(gap.dataset.from), Number(gap.dataset.to))}px`;
      if (gap.style.height !== px) gap.style.height = px;
    }
  }
}

/** The top-level blocks of `after` that are not those of `before`, as an index range (null when none differ). */
function changedBlocks(before: PmNode, after: PmNode): BlockRange | null {
  const count = after.childCount;
  if (before.childCount !== count) return [0, count - 1];
  let from = 0;
  while (from < count && before.child(from) === after.child(from)) from++;
  if (from === count) return null;
  let to = count - 1;
  while (to > from && before.child(to) === after.child(to)) to--;
  return [from, to];
}

/** The parts of sorted ranges that fall inside `span`. */
function intersect(ranges: readonly BlockRange[], span: BlockRange): BlockRange[] {
  const out: BlockRange[] = [];
  for (const [from, to] of ranges) {
    const a = Math.max(from, span[0]);
    const b = Math.min(to, span[1]);
    if (a <= b) out.push([a, b]);
  }
  return out;
}

/** Start position of the top-level block at an index. */
function rangeStart(doc: PmNode, index: number): number {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += doc.child(i).nodeSize;
  return pos;
}

/**
 * Draws a long page windowed. Ctrl+Home and Ctrl+End are handled here on every
 * page: the browser's own would stop at the last drawn block of a long page,
 * and after a reload Chromium's sometimes leaves the caret where it was.
 */
export function longPagePlugin(): Plugin<LongPageState | null> {
  const id = String(++editorCount);
  const sheet = new RangeSheet(id);
  return new Plugin<LongPageState | null>({
    key: longPageKey,
    state: {
      init: (_config, state) => {
        if (state.doc.childCount < LONG_PAGE_BLOCKS) return null;
        return nextState(state, [0, FIRST_WINDOW - 1], null, null);
      },
      apply: (tr, previous, _old, state) => {
        if (state.doc.childCount < LONG_PAGE_BLOCKS) return null;
        const meta = tr.getMeta(longPageKey) as BlockRange | undefined;
        if (!meta && previous && !tr.docChanged && !tr.selectionSet) return previous;
        const wanted = meta ?? previous?.window ?? windowAround(blockIndexAt(state, state.selection.head));
        return nextState(state, wanted, previous, tr);
      },
    },
    view: (view) => new LongPageView(view, sheet),
    props: {
      attributes: (state): Record<string, string> => {
        const long = longPageKey.getState(state);
        sheet.sync(long ?? null, state.doc.childCount);
        return long ? { 'data-long': id } : {};
      },
      decorations: (state) => longPageKey.getState(state)?.decorations ?? null,
      handleKeyDown: (view, event) => {
        if (!(event.ctrlKey || event.metaKey) || event.altKey || (event.key !== 'Home' && event.key !== 'End')) return false;
        const { doc } = view.state;
        const target = event.key === 'Home' ? TextSelection.atStart(doc) : TextSelection.atEnd(doc);
        const selection = event.shiftKey ? TextSelection.between(view.state.selection.$anchor, target.$head) : target;
        view.dispatch(view.state.tr.setSelection(selection).scrollIntoView());
        return true;
      },
    },
  });
}
