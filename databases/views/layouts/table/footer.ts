// The footer cells of a table: their labels and the calculations each column offers.
import type { AggregationId, Database, Property, View } from '../../../model/types';
import { AGGREGATION_LABELS, calculationsFor } from '../../../compute/aggregate';
import { propertyValueType } from '../../../formula/infos';

export const NO_CALC = 'Calculate';

/** The short label of a calculation: without a leading "Count " and with "Percent " as "% ". */
export function calcShortLabel(fn: AggregationId): string {
  const label = AGGREGATION_LABELS[fn] ?? String(fn);
  if (label.startsWith('Count ')) return label.slice(6);
  if (label.startsWith('Percent ')) return `% ${label.slice(8)}`;
  return label;
}

/** What a footer cell reads: "Calculate" without a calculation, else the short label and the result. */
export function footerText(fn: AggregationId | undefined, display: string | undefined): string {
  if (!fn || fn === 'none' || !Object.hasOwn(AGGREGATION_LABELS, fn)) return NO_CALC;
  return `${calcShortLabel(fn)} ${display ?? ''}`.trim();
}

/** The view's calculation of a column, "none" when unset or unknown. */
export function calcOf(view: Pick<View, 'calcs'>, propertyId: string): AggregationId {
  const fn = typeof view.calcs === 'object' && view.calcs !== null ? view.calcs[propertyId] : undefined;
  return typeof fn === 'string' && Object.hasOwn(AGGREGATION_LABELS, fn) ? fn : 'none';
}

/** "None" and the calculations of the property's static type, with labels. */
export function calcChoices(database: Database, property: Property): { id: AggregationId; label: string }[] {
  const ids: AggregationId[] = ['none', ...calculationsFor(propertyValueType(database, property))];
  return ids.map((id) => ({ id, label: AGGREGATION_LABELS[id] }));
}

/** The `calcs` to store after choosing one for a column. */
export function calcsAfterChoice(view: Pick<View, 'calcs'>, propertyId: string, fn: AggregationId): Record<string, AggregationId> {
  const calcs: Record<string, AggregationId> = { ...(typeof view.calcs === 'object' && view.calcs !== null ? view.calcs : {}) };
  if (fn === 'none') delete calcs[propertyId];
  else calcs[propertyId] = fn;
  return calcs;
}

export function calcMenuLabel(propertyName: string): string {
  return `Calculate ${propertyName}`;
}
