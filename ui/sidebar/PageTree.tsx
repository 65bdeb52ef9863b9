import { useCloud } from '../cloud/useCloud';
import { ChevronRight, Database, FileText, MoreHorizontal, Network, Plus } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import type { Page } from '../../core/workspace/page';
import { prefs } from '../../core/prefs/prefs';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { toast } from '../../core/shared/toast';
import { useApp } from '../app/context';
import { usePrefs } from '../app/usePrefs';
import { useStore } from '../../core/react/useStore';
import { displayTitle } from '../shell/windowTitle';
import { dropPage, dropPosition, type DropPosition } from '../../app/pageCommands';
import { PageActionsMenu } from './PageActionsMenu';
import { flattenTree, rowIndent, type TreeRow } from './treeRows';
import { useWindowedRows } from './useWindowedRows';

/** Every tree row, placeholder rows included, is this tall, so the window can be computed. */
export const ROW_HEIGHT = 28;

/** Opens or closes a page in the tree (kept per device). */
export function setExpanded(id: string, open: boolean): void {
  const expanded = prefs.get().expanded;
  if ((expanded[id] === true) === open) return;
  prefs.set({ expanded: { ...expanded, [id]: open } });
}

/** The icon a page shows in lists: its own, else the page, database or map icon. */
export function PageIcon({ page, size = 16 }: { page: Pick<Page, 'icon' | 'databaseId' | 'kind'>; size?: number }) {
  if (page.icon) return <span className="page-emoji" aria-hidden="true">{page.icon}</span>;
  const Icon = page.databaseId ? Database : page.kind === 'neuralMap' ? Network : FileText;
  return <Icon size={size} strokeWidth={1.8} aria-hidden="true" className="page-default-icon" />;
}

interface DragState {
  id: string;
  startX: number;
  startY: number;
  x: number;
  y: number;
  active: boolean;
  target: string | null;
  position: DropPosition | null;
}

interface PageTreeProps {
  scroller: RefObject<HTMLElement | null>;
  currentId: string | null;
  onRename: (page: Page) => void;
}

/** The page tree: virtualised rows, keyboard navigation, and drag and drop by the 28 % / 72 % rule. */
export function PageTree({ scroller, currentId, onRename }: PageTreeProps) {
  const app = useApp();
  // Guests cannot add pages.
  const guest = useCloud(app, (c) => c?.info?.role === 'guest');
  const { expanded } = usePrefs();
  const rows = useStore(app.store, (s) => flattenTree<Page>(s, expanded), [expanded]);
  const listRef = useRef<HTMLDivElement>(null);
  const slice = useWindowedRows(scroller, listRef, rows.length, ROW_HEIGHT);
  const [focusKey, setFocusKey] = useState<string | null>(null);
  const [drag, setDrag] = useState<DragState | null>(null);
  const dragRef = useRef<DragState | null>(null);
  const suppressClick = useRef(false);
  const hover = useRef<{ id: string; timer: ReturnType<typeof setTimeout> } | null>(null);
  const rowsRef = useRef(rows);
  rowsRef.current = rows;
  const [menu, setMenu] = useState<{ page: Page; anchor: HTMLElement } | null>(null);

  const open = (id: string) => navigate(pageAddress(id));

  const addInside = async (parent: Page) => {
    try {
      const id = await app.createPage(parent.id);
      setExpanded(parent.id, true);
      open(id);
    } catch (error) {
      toast(error instanceof Error ? error.message : 'Couldn’t create the page');
    }
  };

  // Keyboard focus follows `focusKey`, scrolling the row into view first when it is outside the window.
  const focusRow = useCallback(
    (index: number) => {
      const row = rows[index];
      if (!row) return;
      setFocusKey(row.key);
      const box = scroller.current;
      const list = listRef.current;
      if (box && list) {
        const top = list.offsetTop + index * ROW_HEIGHT;
        if (top < box.scrollTop) box.scrollTop = top;
        else if (top + ROW_HEIGHT > box.scrollTop + box.clientHeight) box.scrollTop = top + ROW_HEIGHT - box.clientHeight;
      }
      requestAnimationFrame(() => listRef.current?.querySelector<HTMLElement>(`[data-key="${CSS.escape(row.key)}"]`)?.focus());
    },
    [rows, scroller],
  );

  const onRowKey = (e: React.KeyboardEvent, row: TreeRow<Page>, index: number) => {
    if (e.target !== e.currentTarget) return;
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      focusRow(Math.min(rows.length - 1, index + 1));
    } else if (e.key === 'ArrowUp') {
      e.preventDefault();
      focusRow(Math.max(0, index - 1));
    } else if (e.key === 'Home' || e.key === 'End') {
      e.preventDefault();
      focusRow(e.key === 'Home' ? 0 : rows.length - 1);
    } else if (row.kind !== 'page') {
      return;
    } else if (e.key === 'ContextMenu' || (e.key === 'F10' && e.shiftKey)) {
      e.preventDefault();
      setMenu({ page: row.page, anchor: e.currentTarget as HTMLElement });
    } else if (e.key === 'Enter') {
      e.preventDefault();
      open(row.page.id);
    } else if (e.key === 'ArrowRight') {
      e.preventDefault();
      if (row.hasChildren && !row.open) setExpanded(row.page.id, true);
      else if (row.open && row.hasChildren) focusRow(index + 1);
    } else if (e.key === 'ArrowLeft') {
      e.preventDefault();
      if (row.open) setExpanded(row.page.id, false);
      else if (row.page.parentId) {
        const parentIndex = rows.findIndex((r) => r.kind === 'page' && r.page.id === row.page.parentId);
        if (parentIndex >= 0) focusRow(parentIndex);
      }
    }
  };

  // Dragging uses pointer events so it works over a virtualised list and with any pointer.
  useEffect(() => {
    if (!drag) return;
    const onMove = (e: PointerEvent) => {
      const d = dragRef.current;
      if (!d) return;
      if (!d.active && Math.hypot(e.clientX - d.startX, e.clientY - d.startY) < 4) return;
      const el = document.elementFromPoint(e.clientX, e.clientY)?.closest<HTMLElement>('[data-row-id]');
      let target: string | null = null;
      let position: DropPosition | null = null;
      if (el && el.dataset.rowId !== undefined) {
        const rect = el.getBoundingClientRect();
        target = el.dataset.rowId;
        position = dropPosition(e.clientY - rect.top, rect.height);
      }
      autoScroll(scroller.current, e.clientY);
      // Resting over a closed page opens it, so deeper pages can be reached while dragging.
      const closedParent = rowsRef.current.some((r) => r.kind === 'page' && r.page.id === target && r.hasChildren && !r.open);
      if (position === 'inside' && target && target !== d.id && closedParent) {
        if (hover.current?.id !== target) {
          if (hover.current) clearTimeout(hover.current.timer);
          const id = target;
          hover.current = { id, timer: setTimeout(() => setExpanded(id, true), 700) };
        }
      } else if (hover.current) {
        clearTimeout(hover.current.timer);
        hover.current = null;
      }
      const next = { ...d, active: true, target, position, x: e.clientX, y: e.clientY };
      dragRef.current = next;
      setDrag(next);
    };
    const stopHover = () => {
      if (hover.current) clearTimeout(hover.current.timer);
      hover.current = null;
    };
    const onUp = () => {
      stopHover();
      const d = dragRef.current;
      dragRef.current = null;
      setDrag(null);
      if (!d?.active) return;
      suppressClick.current = true;
      setTimeout(() => (suppressClick.current = false), 0);
      if (!d.target || !d.position) return;
      finishDrop(d.id, d.target, d.position);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      stopHover();
      dragRef.current = null;
      setDrag(null);
    };
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
    window.addEventListener('keydown', onKey, true);
    return () => {
      stopHover();
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
      window.removeEventListener('keydown', onKey, true);
    };
    // The listeners read the latest drag through the ref; they only need to exist while dragging.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [drag !== null]);

  const finishDrop = (id: string, targetId: string, position: DropPosition) => {
    if (dropPage(app.store, id, targetId, position) && position === 'inside') setExpanded(targetId, true);
  };

  const tabKey = focusKey ?? (currentId && rows.some((r) => r.key === currentId) ? currentId : rows[0]?.key);
  const drawn: React.ReactNode[] = [];
  for (let i = slice.start; i < slice.end; i++) {
    const row = rows[i];
    if (row.kind === 'placeholder') {
      drawn.push(
        <div
          key={row.key}
          data-key={row.key}
          role="treeitem"
          aria-level={row.depth + 1}
          aria-disabled="true"
          tabIndex={tabKey === row.key ? 0 : -1}
          className="tree-placeholder"
          style={{ paddingLeft: rowIndent(row) }}
          onKeyDown={(e) => onRowKey(e, row, i)}
          onFocus={() => setFocusKey(row.key)}
        >
          No pages inside
        </div>,
      );
      continue;
    }
    const page = row.page;
    const isTarget = drag?.active && drag.target === page.id && drag.id !== page.id ? drag.position : null;
    drawn.push(
      <div
        key={row.key}
        data-key={row.key}
        data-row-id={page.id}
        role="treeitem"
        aria-level={row.depth + 1}
        aria-posinset={row.position}
        aria-setsize={row.setSize}
        aria-expanded={row.open}
        aria-selected={page.id === currentId}
        aria-label={displayTitle(page.title)}
        tabIndex={tabKey === row.key ? 0 : -1}
        className={`tree-row${page.id === currentId ? ' current' : ''}${isTarget ? ` drop-${isTarget}` : ''}${drag?.active && drag.id === page.id ? ' dragging' : ''}`}
        style={{ paddingLeft: rowIndent(row) }}
        onClick={() => {
          if (suppressClick.current) return;
          open(page.id);
        }}
        onKeyDown={(e) => onRowKey(e, row, i)}
        onContextMenu={(e) => {
          e.preventDefault();
          setMenu({ page, anchor: e.currentTarget });
        }}
        onFocus={(e) => e.target === e.currentTarget && setFocusKey(row.key)}
        onPointerDown={(e) => {
          if (e.button !== 0 || (e.target as HTMLElement).closest('button')) return;
          const d = { id: page.id, startX: e.clientX, startY: e.clientY, x: e.clientX, y: e.clientY, active: false, target: null, position: null };
          dragRef.current = d;
          setDrag(d);
        }}
      >
        <button
          type="button"
          tabIndex={-1}
          className={`tree-chevron${row.open ? ' open' : ''}`}
          aria-label={row.open ? 'Collapse' : 'Expand'}
          onClick={(e) => {
            e.stopPropagation();
            setExpanded(page.id, !row.open);
          }}
        >
          <ChevronRight size={14} />
        </button>
        <span className="tree-icon">
          <PageIcon page={page} />
        </span>
        <span className="tree-title">{displayTitle(page.title)}</span>
        <span className="tree-actions">
          <button
            type="button"
            tabIndex={-1}
            className="icon-btn tiny"
            aria-label="Page actions"
            title="Page actions"
            onClick={(e) => {
              e.stopPropagation();
              setMenu({ page, anchor: e.currentTarget });
            }}
          >
            <MoreHorizontal size={14} />
          </button>
          {!guest && (
            <button
              type="button"
              tabIndex={-1}
              className="icon-btn tiny"
              aria-label="Add a page inside"
              title="Add a page inside"
              onClick={(e) => {
                e.stopPropagation();
                void addInside(page);
              }}
            >
              <Plus size={14} />
            </button>
          )}
        </span>
      </div>,
    );
  }

  return (
    <div ref={listRef} role="tree" aria-label="Pages" className={`page-tree${drag?.active ? ' is-dragging' : ''}`}>
      <div style={{ height: slice.total, position: 'relative' }}>
        <div style={{ position: 'absolute', top: slice.offset, left: 0, right: 0 }}>{drawn}</div>
      </div>
      {drag?.active && <DragGhost pageId={drag.id} x={drag.x} y={drag.y} />}
      {menu && (
        <PageActionsMenu
          page={menu.page}
          anchor={menu.anchor}
          currentId={currentId}
          onRename={onRename}
          onClose={() => setMenu(null)}
        />
      )}
    </div>
  );
}

/** The dragged page's title following the pointer. */
function DragGhost({ pageId, x, y }: { pageId: string; x: number; y: number }) {
  const app = useApp();
  const page = app.store.getPage(pageId);
  if (!page) return null;
  return (
    <div className="drag-ghost" aria-hidden="true" style={{ transform: `translate(${x + 12}px, ${y + 8}px)` }}>
      <PageIcon page={page} size={14} />
      <span>{displayTitle(page.title)}</span>
    </div>
  );
}

function autoScroll(box: HTMLElement | null, y: number): void {
  if (!box) return;
  const rect = box.getBoundingClientRect();
  if (y < rect.top + 32) box.scrollTop -= 12;
  else if (y > rect.bottom - 32) box.scrollTop += 12;
}
