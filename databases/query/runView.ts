import { typeFacts, type Database, type Row, type View } from '../model/types';
import { valueText } from '../values/compare';
import type { ValueComputer } from './computerLike';
import { filterTest } from './filter';
import { groupRows, type Group } from './group';
import { sortRows } from './sort';
import { keep, keepQuery, keptQuery, queryHolds, ReadTracker, type KeptQuery } from './viewCache';

export interface RunOptions {
  /** Quick search text. */
  readonly search?: string;
  /** The viewer's id (the workspace's actor), standing for "me" in person rules. */
  readonly me?: string;
}

export interface ViewResult<C extends ValueComputer = ValueComputer> {
  readonly rows: readonly Row[];
  readonly groups: readonly Group[] | null;
  readonly computer: C;
}

/**
 * What a layout shows of a database through one view: the rows passing the
 * filter and quick search, sorted, and grouped (with sub-groups) when the view
 * groups. Values come from the shared computer, so running again within one
 * workspace version costs only comparisons.
 */
export function runView<C extends ValueComputer>(
  database: Database,
  view: View,
  rows: readonly Row[],
  computer: C,
  options: RunOptions = {},
): ViewResult<C> {
  // Everything here is a pure function of immutable records, so a view drawn
  // again within one version (same computer, records and options) is answered
  // from memory.
  const memo = memoFor(computer);
  const remembered = memo.get(view);
  const search = options.search ?? '';
  if (
    remembered &&
    remembered.database === database &&
    remembered.rows === rows &&
    remembered.search === search &&
    remembered.me === options.me
  ) {
    return remembered.result as ViewResult<C>;
  }
  const result = keptView(database, view, rows, computer, search, options);
  memo.set(view, { database, rows, search, me: options.me, result });
  return result;
}

// A new version brings a new computer, yet an edit elsewhere leaves most views
// as they were: keep each view's last result for as long as what it read holds.
function keptView<C extends ValueComputer>(
  database: Database,
  view: View,
  rows: readonly Row[],
  computer: C,
  search: string,
  options: RunOptions,
): ViewResult<C> {
  const key = { database, rows, search, me: options.me };
  const kept = keptQuery(database, view, rows) as KeptResult | undefined;
  if (kept && queryHolds(kept, key, computer)) return { ...kept.result, computer };
  const tracker = new ReadTracker(computer);
  const { rows: shown, groups } = runStages(database, view, rows, tracker, options, (stage) => tracker.over(stage));
  keep(database, view, rows, keepQuery(key, tracker.reads(), computer, { rows: shown, groups }));
  return { rows: shown, groups, computer };
}

type KeptResult = KeptQuery<Omit<ViewResult, 'computer'>>;

interface Remembered {
  readonly database: Database;
  readonly rows: readonly Row[];
  readonly search: string;
  readonly me: string | undefined;
  readonly result: ViewResult;
}

const memos = new WeakMap<ValueComputer, WeakMap<View, Remembered>>();

function memoFor(computer: ValueComputer): WeakMap<View, Remembered> {
  let memo = memos.get(computer);
  if (!memo) {
    memo = new WeakMap();
    memos.set(computer, memo);
  }
  return memo;
}

/** `runView` without the memory: filter, search, sort and group. */
export function computeView<C extends ValueComputer>(
  database: Database,
  view: View,
  rows: readonly Row[],
  computer: C,
  options: RunOptions = {},
): ViewResult<C> {
  return runStages(database, view, rows, computer, options);
}

// The stages of a query, each told (when asked) which rows it reads over.
function runStages<C extends ValueComputer>(
  database: Database,
  view: View,
  rows: readonly Row[],
  computer: C,
  options: RunOptions,
  stage: (rows: readonly Row[]) => void = () => {},
): ViewResult<C> {
  stage(rows);
  const passes = filterTest(database, view.filter, { computer, me: options.me });
  let shown = rows.filter(passes);

  const query = (options.search ?? '').trim().toLowerCase();
  if (query !== '') {
    stage(shown);
    const searched = database.properties.filter((p) => typeFacts(p.type).searched);
    shown = shown.filter(
      (row) =>
        row.title.toLowerCase().includes(query) ||
        searched.some((p) => valueText(computer.value(row, p)).toLowerCase().includes(query)),
    );
  }

  stage(shown);
  shown = sortRows(database, shown, view.sorts, computer);

  let groups: Group[] | null = null;
  if (view.groupBy && view.type !== 'calendar' && view.type !== 'chart') {
    groups = groupRows(database, shown, view.groupBy, computer);
    const sub = view.subGroupBy;
    if (sub && sub.propertyId !== view.groupBy.propertyId) {
      groups = groups.map((g) => ({ ...g, subgroups: groupRows(database, g.rows, sub, computer) }));
    }
  }
  return { rows: shown, groups, computer };
}
