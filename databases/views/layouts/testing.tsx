// A database store, a real view context over it, and a mounted layout, for the layouts' component tests.
import { act } from 'react';
import { useStore } from '../../../core/react/useStore';
import { createRoot, type Root } from 'react-dom/client';
import { installFormulaComputer } from '../../compute/install';
import type { DatabaseStore } from '../../model/store';
import { testWorkspace } from '../../model/testWorkspace';
import type { Database, View, ViewPatch } from '../../model/types';
import { runView } from '../../query/runView';
import type { NewRowRequest, ViewContext } from '../context';
import { ViewKitContext } from '../kit';
import type { LayoutProps } from './index';
import { testKit } from '../testKit';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export interface Fixture {
  readonly dbs: DatabaseStore;
  readonly db: () => Database;
  readonly view: () => View;
  /** Shows another view of the database from the next draw on. */
  showView(id: string): void;
  readonly opened: string[];
  /** Hooks the shell would give; tests choose which exist. */
  hooks: Partial<Pick<ViewContext, 'openPropertyMenu' | 'openRowActions' | 'addProperty'>>;
  editable: boolean;
  editTitleOf: string | null;
}

/** A database with a view of the given type; `setup` adds properties and rows. */
export function fixture(type: View['type'], patch: ViewPatch = {}): Fixture {
  const { dbs } = testWorkspace();
  installFormulaComputer(dbs);
  const db0 = dbs.create({ inline: false, name: 'Tasks', view: type, blankRows: 0 });
  let viewId = dbs.views(db0.id)[0].id;
  if (Object.keys(patch).length > 0) dbs.updateView(db0.id, viewId, patch);
  return {
    dbs,
    db: () => dbs.database(db0.id)!,
    view: () => dbs.view(db0.id, viewId)!,
    showView: (id) => {
      viewId = id;
    },
    opened: [],
    hooks: {},
    editable: true,
    editTitleOf: null,
  };
}

function Harness({ f, Layout }: { f: Fixture; Layout: React.ComponentType<LayoutProps> }) {
  useStore(f.dbs, (s) => s.getVersion());
  const database = f.db();
  const view = f.view();
  const computer = f.dbs.computer();
  const ctx: ViewContext = {
    store: f.dbs,
    database,
    view,
    result: runView(database, view, f.dbs.rows(database.id), computer),
    computer,
    editable: f.editable,
    manualOrder: view.sorts.length === 0,
    openRow: (id) => f.opened.push(id),
    newRow: (request: NewRowRequest = {}) => {
      const id = f.dbs.addRow(database.id, { viewId: view.id, values: { ...(request.values ?? {}) }, afterId: request.afterId ?? undefined });
      if (request.open) f.opened.push(id);
      return id;
    },
    editTitleOf: f.editTitleOf,
    ...f.hooks,
  };
  return (
    <ViewKitContext.Provider value={testKit}>
      <Layout ctx={ctx} />
    </ViewKitContext.Provider>
  );
}

let root: Root | null = null;

/** Mounts a layout over the fixture; returns its host element. */
export function mount(f: Fixture, Layout: React.ComponentType<LayoutProps>): HTMLElement {
  const host = document.createElement('div');
  document.body.append(host);
  root = createRoot(host);
  act(() => root!.render(<Harness f={f} Layout={Layout} />));
  return host;
}

export function unmount(): void {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
}

export const click = (el: Element | null | undefined) => {
  if (!el) throw new Error('nothing to click');
  act(() => (el as HTMLElement).click());
};

export const key = (el: Element | null | undefined, k: string, init: KeyboardEventInit = {}) => {
  if (!el) throw new Error('nothing to press a key on');
  act(() => {
    el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...init }));
  });
};

/** Types into a text field as React sees it. */
export const type = (el: Element | null | undefined, text: string) => {
  if (!el) throw new Error('nothing to type into');
  const field = el as HTMLInputElement | HTMLTextAreaElement;
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value')?.set;
  act(() => {
    setter?.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
};

/** The element whose accessible label (aria-label or text) is exactly this. */
export function byLabel(label: string, root: ParentNode = document): HTMLElement | null {
  for (const el of root.querySelectorAll<HTMLElement>('[aria-label], button, [role="option"], [role="menuitem"]')) {
    if (el.getAttribute('aria-label') === label || (!el.hasAttribute('aria-label') && el.textContent?.trim() === label)) return el;
  }
  return null;
}

/**
 * Drags one element onto another with a plain data transfer (the engine's own
 * lacks drag images); the target is 100 × 20 px at (0, 100), and the pointer
 * lands in its upper or lower (left or right) half.
 */
export function drag(source: Element | null, target: Element | null, side: 'before' | 'after'): void {
  if (!source || !target) throw new Error('nothing to drag');
  (target as HTMLElement).getBoundingClientRect = () =>
    ({ top: 100, height: 20, left: 0, width: 100, bottom: 120, right: 100, x: 0, y: 100, toJSON: () => ({}) }) as DOMRect;
  const data = new Map<string, string>();
  const dt = {
    get types() {
      return [...data.keys()];
    },
    setData: (k: string, v: string) => void data.set(k, v),
    getData: (k: string) => data.get(k) ?? '',
    effectAllowed: 'all',
    dropEffect: 'none',
  };
  const fire = (el: Element, type: string) => {
    const e = new DragEvent(type, { bubbles: true, cancelable: true });
    const at = side === 'before' ? { clientY: 104, clientX: 10 } : { clientY: 116, clientX: 90 };
    Object.defineProperties(e, { dataTransfer: { value: dt }, clientY: { value: at.clientY }, clientX: { value: at.clientX } });
    act(() => void el.dispatchEvent(e));
  };
  fire(source, 'dragstart');
  fire(target, 'dragover');
  fire(target, 'drop');
}
