import type { Database, Property, PropertyType, Row, View } from '../model/types';
import { viewDefaults } from '../model/defaults';

/** Builders of plain database records for tests and benchmarks. */

let order = 0;

export function property(id: string, name: string, type: PropertyType, extra: Partial<Property> = {}): Property {
  order++;
  return { id, name, type, order: `a${String(order).padStart(6, '0')}`, ...extra };
}

export function formula(id: string, name: string, expression: string): Property {
  return property(id, name, 'formula', { formula: { expression } });
}

export function database(id: string, properties: readonly Property[], views: readonly View[] = []): Database {
  const withTitle = properties.some((p) => p.type === 'title') ? properties : [property('title', 'Name', 'title'), ...properties];
  return { id, name: id, hostPageId: `host-${id}`, inline: false, detached: false, icon: null, properties: withTitle, views, automations: [] };
}

export function row(id: string, databaseId: string, values: Record<string, unknown> = {}, title = '', extra: Partial<Row> = {}): Row {
  return {
    id,
    databaseId,
    title,
    icon: null,
    cover: null,
    createdAt: 0,
    updatedAt: 0,
    createdBy: null,
    editedBy: null,
    values,
    ...extra,
  };
}

export function view(id: string, extra: Partial<View> = {}): View {
  return { ...viewDefaults(id, 'table', 'main', 'a0'), ...extra };
}
