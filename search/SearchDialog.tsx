import { memo, useCallback, useDeferredValue, useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal, flushSync } from 'react-dom';
import { Database, FileText, Network, Plus, Search as SearchIcon } from 'lucide-react';
import { useStore } from '../core/react/useStore';
import { relativeTime } from '../core/shared/relativeTime';
import { toast } from '../core/shared/toast';
import { wrapTab } from '../core/dom/wrapTab';
import type { Page } from '../core/workspace/page';
import { ChoiceMenuButton } from '../core/react/ChoiceMenuButton';
import { hasNarrowingFilters, hasSeveralCreators, type SearchFilters, type SearchSort } from './filters';
import type { SearchHit } from './searchIndex';
import type { SearchDialogServices } from './searchDialogServices';
import {
  EDITED_CHOICES,
  FIRST_SCREEN,
  INDEXING_REFRESH_MS,
  SHORT_WORD_WAIT_MS,
  SORT_CHOICES,
  clearedFilters,
  dialogLabel,
  requestResults,
  endsInOneLetter,
  headerText,
  indexingText,
  inPageChoices,
  initialFilters,
  markTerms,
  moveActive,
  pathText,
  placeholder,
  titleText,
  type SearchMode,
} from './searchDialogModel';
import { highlight } from './snippet';
import './searchDialog.css';

export interface SearchDialogProps {
  /** "search" opens full-text "Search"; "quick" opens "Quick find", titles only. */
  mode: SearchMode;
  services: SearchDialogServices;
  /** Called when the dialog should go: Escape, a click outside, or after opening a page. */
  onClose: () => void;
}

/** The search and quick-find dialog. A new mode starts afresh with that mode's filters. */
export function SearchDialog(props: SearchDialogProps) {
  return <SearchDialogBody key={props.mode} {...props} />;
}

const FOCUSABLE = 'input:not([disabled]), select:not([disabled]), button:not([disabled])';

function SearchDialogBody({ mode, services, onClose }: SearchDialogProps) {
  const { store, index } = services;
  const [query, setQuery] = useState('');
  const [filters, setFilters] = useState<SearchFilters>(() => initialFilters(mode));
  const [active, setActive] = useState(0);
  const [tick, setTick] = useState(0);
  const [busy, setBusy] = useState(false);
  const boxRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  const ids = useId();

  // While the backfill is reading pages, results and the header catch up on a timer.
  useEffect(() => {
    if (index.pending() === 0) return;
    const timer = setInterval(() => {
      setTick((t) => t + 1);
      if (index.pending() === 0) clearInterval(timer);
    }, INDEXING_REFRESH_MS);
    return () => clearInterval(timer);
  }, [index]);

  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    inputRef.current?.focus();
    return () => {
      if (before && document.contains(before)) before.focus();
    };
  }, []);

  // A one-letter word can match much of a large workspace: where the query runs on this thread, wait a moment
  // in case the next key follows, and let the field echo each key at once while the list catches up. A worker
  // drops superseded queries itself, so there each key is asked at once.
  const [settled, setSettled] = useState(query);
  const wait = !index.runsOffThread && filters.titleOnly !== true && endsInOneLetter(query);
  useEffect(() => {
    if (!wait) {
      setSettled(query);
      return;
    }
    const timer = setTimeout(() => setSettled(query), SHORT_WORD_WAIT_MS);
    return () => clearTimeout(timer);
  }, [query, wait]);
  const asked = wait ? settled : query;
  // with a worker nothing is deferred, so no second drawing of the dialog follows each key
  const deferred = useDeferredValue(index.runsOffThread ? '' : asked);
  const shown = index.runsOffThread ? asked : deferred;
  // Before the full-text index is built, answers come from titles; they are completed when it is ready.
  const progress = useStore(index, (i) => i.progress());
  const indexReady = progress === null;
  const storeVersion = useStore(store, (s) => s.getVersion());
  // The rows drawn are the answer to `answer.query`: until a newer answer arrives, the last one stays. The
  // request leaves before the frame is painted.
  const [answer, setAnswer] = useState<{ query: string; hits: SearchHit[] } | null>(null);
  useLayoutEffect(() => {
    let asking = true;
    const cancel = requestResults(services, shown, filters, (found) => {
      const next = { query: shown, hits: found };
      // An answer from the worker comes in its own task: draw it now rather than in a later scheduled one, so
      // it reaches the next frame.
      if (asking) setAnswer(next);
      else flushSync(() => setAnswer(next));
    });
    asking = false;
    return cancel;
  }, [services, shown, filters, tick, indexReady, storeVersion]);
  const hits = answer?.hits ?? [];
  const answered = answer?.query ?? shown;
  const pending = index.pending();
  const trimmed = answered.trim();
  const rowCount = hits.length + (trimmed === '' ? 0 : 1);
  const current = Math.min(active, rowCount - 1);
  const workspaceName = useStore(store, (s) => s.name());
  const inPages = useStore(store, (s) => inPageChoices(s, services.currentPageId), [services.currentPageId]);
  const severalCreators = useStore(store, (s) => hasSeveralCreators(s.everyPage(), s.actor));
  const { Menu } = services;

  useEffect(() => {
    const row = listRef.current?.querySelector<HTMLElement>(`[data-row="${current}"]`);
    row?.scrollIntoView?.({ block: 'nearest' });
  }, [current]);

  const changeQuery = (value: string) => {
    setQuery(value);
    setActive(0);
  };
  const changeFilters = (patch: Partial<SearchFilters>) => {
    setFilters((f) => ({ ...f, ...patch }));
    setActive(0);
  };

  const open = (page: Page) => {
    services.openPage(page.id);
    closeRef.current();
  };
  // Rows are drawn again only when what they show changed: a key that keeps a row's page, snippet and marks
  // leaves it as it was.
  const openRef = useRef(open);
  openRef.current = open;
  const openRow = useCallback((page: Page) => openRef.current(page), []);
  const rows = useMemo(
    () => hits.map((hit): RowView => ({ hit, terms: markTerms(hit, answered), path: pathText(store, hit.page.id) })),
    // the paths follow the tree, which moves with the store's version
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [hits, answered, store, storeVersion],
  );
  // A new answer draws the first screen of rows at once and the rest just after, in a drawing of its own.
  const laterRows = useDeferredValue(rows);
  const drawnRows = laterRows === rows ? rows : rows.slice(0, FIRST_SCREEN);

  const create = async (title: string) => {
    if (busy || title === '') return;
    setBusy(true);
    try {
      const page = await services.createPage(null, title);
      services.openPage(page.id);
      closeRef.current();
    } catch (error) {
      toast(error instanceof Error && error.message ? error.message : 'Couldn’t create the page');
      setBusy(false);
    }
  };

  /** Opens a row; keys typed faster than the list follows act on the query as typed. */
  const choose = (row: number) => {
    const pick = (list: readonly SearchHit[]) => {
      const hit = list[row];
      if (hit !== undefined) open(hit.page);
      else if (row === list.length) void create(query.trim());
    };
    if (answer !== null && answer.query === query) pick(answer.hits);
    else requestResults(services, query, filters, pick);
  };

  const onFieldKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      if (rowCount > 0) setActive(moveActive(current, rowCount, e.key === 'ArrowDown' ? 1 : -1));
    } else if (e.key === 'Enter' && !e.nativeEvent.isComposing) {
      e.preventDefault();
      if (query.trim() !== '' || rowCount > 0) choose(answer?.query === query ? current : 0);
    }
  };

  const onDialogKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key === 'Escape') {
      e.stopPropagation();
      e.preventDefault();
      closeRef.current();
      return;
    }
    if (e.key !== 'Tab' || boxRef.current === null) return;
    wrapTab(e, [...boxRef.current.querySelectorAll<HTMLElement>(FOCUSABLE)]);
  };

  const label = dialogLabel(mode);
  const listId = `${ids}-results`;
  const optionId = (row: number) => `${ids}-row-${row}`;
  const titleOnly = filters.titleOnly === true;

  return createPortal(
    <div
      className="dialog-backdrop search-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) closeRef.current();
      }}
    >
      <div ref={boxRef} role="dialog" aria-modal="true" aria-label={label} className="search-dialog" onKeyDown={onDialogKey}>
        <div className="search-field">
          <SearchIcon size={18} aria-hidden="true" />
          <input
            ref={inputRef}
            type="text"
            role="combobox"
            aria-label={label}
            aria-expanded="true"
            aria-controls={listId}
            aria-autocomplete="list"
            aria-activedescendant={rowCount > 0 ? optionId(current) : undefined}
            placeholder={placeholder(titleOnly, workspaceName)}
            value={query}
            spellCheck={false}
            autoComplete="off"
            onChange={(e) => changeQuery(e.target.value)}
            onKeyDown={onFieldKey}
          />
        </div>
        <div className="search-filters">
          <label className="search-check">
            <input type="checkbox" checked={titleOnly} onChange={(e) => changeFilters({ titleOnly: e.target.checked })} />
            Titles only
          </label>
          <ChoiceMenuButton
            Menu={Menu}
            label="Last edited"
            value={String(filters.editedWithin ?? '')}
            choices={EDITED_CHOICES.map((c) => [String(c.days ?? ''), c.label] as const)}
            onChange={(v) => changeFilters({ editedWithin: v === '' ? null : Number(v) })}
          />
          {(severalCreators || filters.createdBy != null) && (
            <ChoiceMenuButton
              Menu={Menu}
              label="Created by"
              value={filters.createdBy == null ? '' : 'me'}
              choices={[
                ['', 'Created by anyone'],
                ['me', 'Created by me'],
              ]}
              onChange={(v) => changeFilters({ createdBy: v === '' ? null : store.actor })}
            />
          )}
          <ChoiceMenuButton
            Menu={Menu}
            label="In page"
            value={filters.inPage ?? ''}
            choices={[['', 'In any page'] as const, ...inPages.map((c) => [c.id, c.label] as const)]}
            onChange={(v) => changeFilters({ inPage: v === '' ? null : v })}
          />
          <ChoiceMenuButton
            Menu={Menu}
            label="Sort"
            value={filters.sort ?? 'relevance'}
            choices={SORT_CHOICES.map((c) => [c.sort, c.label] as const)}
            onChange={(v) => changeFilters({ sort: v as SearchSort })}
          />
          {hasNarrowingFilters(filters) && (
            <button type="button" className="search-clear" onClick={() => changeFilters(clearedFilters(filters))}>
              Clear filters
            </button>
          )}
        </div>
        <div className="search-header" aria-live="polite">
          {headerText(answered, hits.length, pending, titleOnly)}
        </div>
        {progress !== null && progress.total > 0 && <div className="search-indexing">{indexingText(progress)}</div>}
        {answer !== null && hits.length === 0 && <div className="search-empty">{trimmed === '' ? 'No pages yet' : 'No matching pages'}</div>}
        <ul ref={listRef} id={listId} role="listbox" aria-label="Results" className="search-results">
          {drawnRows.map((row, at) => (
            <ResultRow key={row.hit.page.id} id={optionId(at)} row={at} view={row} selected={at === current} onHover={setActive} onChoose={openRow} />
          ))}
          {trimmed !== '' && (
            <li
              id={optionId(hits.length)}
              data-row={hits.length}
              role="option"
              aria-selected={current === hits.length}
              className={`search-row search-new${current === hits.length ? ' is-active' : ''}`}
              onMouseMove={() => setActive(hits.length)}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => void create(trimmed)}
            >
              <span className="search-icon" aria-hidden="true">
                <Plus size={16} />
              </span>
              <span className="search-title">New page “{trimmed}”</span>
            </li>
          )}
        </ul>
      </div>
    </div>,
    document.body,
  );
}

/** What one row shows, worked out once per answer. */
interface RowView {
  hit: SearchHit;
  terms: string[];
  path: string;
}

interface ResultRowProps {
  id: string;
  row: number;
  view: RowView;
  selected: boolean;
  onHover: (row: number) => void;
  onChoose: (page: Page) => void;
}

/** Two answers draw a row alike when its page record, snippet, marks and path are the same. */
function sameRow(a: ResultRowProps, b: ResultRowProps): boolean {
  if (a.id !== b.id || a.row !== b.row || a.selected !== b.selected || a.onHover !== b.onHover || a.onChoose !== b.onChoose) return false;
  const x = a.view;
  const y = b.view;
  if (x === y) return true;
  if (x.hit.page !== y.hit.page || x.hit.snippet !== y.hit.snippet || x.path !== y.path || x.terms.length !== y.terms.length) return false;
  return x.terms.every((term, i) => term === y.terms[i]);
}

const ResultRow = memo(function ResultRow({ id, row, view, selected, onHover, onChoose }: ResultRowProps) {
  const { page, snippet } = view.hit;
  const { terms, path } = view;
  return (
    <li
      id={id}
      data-row={row}
      role="option"
      aria-selected={selected}
      className={`search-row${selected ? ' is-active' : ''}`}
      onMouseMove={() => onHover(row)}
      onMouseDown={(e) => e.preventDefault()}
      onClick={() => onChoose(page)}
    >
      <span className="search-icon" aria-hidden="true">
        <PageIcon page={page} />
      </span>
      <span className="search-main">
        <span className="search-title">
          <Marked text={titleText(page)} terms={page.title === '' ? [] : terms} />
        </span>
        {snippet !== null && (
          <span className="search-snippet">
            <Marked text={snippet} terms={terms} />
          </span>
        )}
        {path !== '' && <span className="search-path">{path}</span>}
      </span>
      <span className="search-time">{relativeTime(page.updatedAt)}</span>
    </li>
  );
}, sameRow);

function PageIcon({ page }: { page: Page }): ReactNode {
  if (page.icon) return <span className="search-emoji">{page.icon}</span>;
  if (page.databaseId !== null) return <Database size={16} />;
  if (page.kind === 'neuralMap') return <Network size={16} />;
  return <FileText size={16} />;
}

/** Text with each occurrence of a term in a <mark>; drawn as React text, never as HTML. */
function Marked({ text, terms }: { text: string; terms: readonly string[] }) {
  return (
    <>
      {highlight(text, terms).map((piece, i) => (piece.hit ? <mark key={i}>{piece.text}</mark> : <span key={i}>{piece.text}</span>))}
    </>
  );
}
