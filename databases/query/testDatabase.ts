import type { Database, Property, Row } from '../model/types';
import { FormulaComputer } from '../compute/computer';
import { plainReader } from '../compute/reader';
import { database, formula, property, row } from '../compute/records';

/** A database with one property of each kind, for query tests. */

export const NOW = new Date(2026, 2, 4, 10, 0).getTime(); // Wednesday 4 March 2026

const opt = (id: string, name: string, color: 'red' | 'blue' | 'green' | 'gray' = 'gray') => ({ id, name, color });

export const P = {
  notes: property('notes', 'Notes', 'text'),
  score: property('score', 'Score', 'number'),
  priority: property('priority', 'Priority', 'select', { options: [opt('hi', 'High', 'red'), opt('med', 'Medium'), opt('lo', 'Low')] }),
  status: property('status', 'Status', 'status', {
    options: [opt('s_done', 'Done', 'green'), opt('s_new', 'Not started'), opt('s_doing', 'In progress', 'blue'), opt('s_loose', 'Parked')],
    statusGroups: [
      { id: 'complete', name: 'Complete', color: 'green', optionIds: ['s_done'] },
      { id: 'todo', name: 'To-do', color: 'gray', optionIds: ['s_new'] },
      { id: 'in_progress', name: 'In progress', color: 'blue', optionIds: ['s_doing'] },
    ],
  }),
  tags: property('tags', 'Tags', 'multi_select', { options: [opt('A', 'A'), opt('B', 'B'), opt('C', 'C')] }),
  due: property('due', 'Due', 'date'),
  owner: property('owner', 'Owner', 'person'),
  links: property('links', 'Links', 'relation', { relation: { databaseId: 'db', relatedPropertyId: null, limit: 'none' } }),
  done: property('done', 'Done', 'checkbox'),
  files: property('files', 'Files', 'files'),
  web: property('web', 'Web', 'url'),
  creator: property('creator', 'Creator', 'created_by'),
  double: formula('double', 'Double', 'prop("Score") * 2'),
  soon: formula('soon', 'Soon', 'dateAdd(prop("Due"), 1, "days")'),
  button: property('button', 'Press', 'button'),
} satisfies Record<string, Property>;

export const DB: Database = database('db', Object.values(P));

export function makeRow(id: string, values: Record<string, unknown> = {}, title = id, extra: Partial<Row> = {}): Row {
  return row(id, 'db', values, title, extra);
}

export function computerFor(rows: readonly Row[], db: Database = DB): FormulaComputer {
  return new FormulaComputer(
    plainReader([db], rows, { now: NOW, people: [{ id: 'u1', name: 'Ada' }, { id: 'u2', name: 'Bo' }] }),
  );
}
