import type { Options, SearchOptions } from 'minisearch';
import { processTerm, tokenize } from './tokenize';

/** A document of the full-text index. */
export interface IndexedDoc {
  id: string;
  title: string;
  text: string;
}

/** How queries are matched and scored unless a search says otherwise. */
export const DEFAULT_SEARCH_OPTIONS: SearchOptions = {
  prefix: true,
  fuzzy: 0.2,
  maxFuzzy: 6,
  combineWith: 'AND',
  boost: { title: 4 },
  weights: { prefix: 0.375, fuzzy: 0.45 },
  bm25: { k: 1.2, b: 0.7, d: 0.5 },
};

/** The full-text index settings: title and text, nothing stored, terms from `tokenize`. */
export const INDEX_OPTIONS: Options<IndexedDoc> = {
  fields: ['title', 'text'],
  storeFields: [],
  idField: 'id',
  tokenize,
  processTerm,
  searchOptions: DEFAULT_SEARCH_OPTIONS,
};
