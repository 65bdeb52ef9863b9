// The parsing an import hands to its worker: pure work on text, no DOM.
import { renderMarkdownParts } from '../../editor/paste/markdown';
import { planCsv, type TablePlan } from './tablePlan';

export type ParseJob = { readonly kind: 'csv'; readonly text: string; readonly name: string } | { readonly kind: 'markdown'; readonly text: string };

export type ParseResult = TablePlan | null | string[];

/** Runs one parsing job; throws the message to show when the input is refused. */
export function runParseJob(job: ParseJob): ParseResult {
  return job.kind === 'csv' ? planCsv(job.text, job.name) : renderMarkdownParts(job.text);
}
