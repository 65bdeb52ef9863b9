import type { Database, Property } from '../model/types';
import type { PropertyInfo } from './check';
import { compile } from './compile';
import { parse } from './parser';
import type { StaticType } from './staticTypes';
import type { Node } from './ast';

const NUMBER_ROLLUPS = new Set([
  'count_all', 'count_values', 'count_unique', 'count_empty', 'count_not_empty', 'percent_empty', 'percent_not_empty',
  'sum', 'average', 'median', 'min', 'max', 'range', 'checked', 'unchecked', 'percent_checked', 'percent_unchecked', 'date_range',
]);

/** The static type of a property that is not a formula. */
export function baseValueType(property: Property): StaticType {
  switch (property.type) {
    case 'title':
    case 'text':
    case 'url':
    case 'email':
    case 'phone':
    case 'select':
    case 'status':
      return 'text';
    case 'number':
      return 'number';
    case 'multi_select':
    case 'person':
    case 'files':
    case 'relation':
      return 'list';
    case 'date':
    case 'created_time':
    case 'last_edited_time':
      return 'date';
    case 'checkbox':
      return 'boolean';
    case 'created_by':
    case 'last_edited_by':
      return 'person';
    case 'button':
      return 'empty';
    case 'unique_id':
      return (property.uniqueId?.prefix ?? '').trim() !== '' ? 'text' : 'number';
    case 'rollup': {
      const fn = property.rollup?.fn ?? 'show_original';
      if (fn === 'earliest' || fn === 'latest') return 'date';
      return NUMBER_ROLLUPS.has(fn) ? 'number' : 'list';
    }
    default:
      return 'any';
  }
}

/** The direct prop("Name") names of a formula, for ordering the inference. */
function directNames(tree: Node, out: Set<string>): void {
  const stack: Node[] = [tree];
  while (stack.length > 0) {
    const node = stack.pop() as Node;
    switch (node.type) {
      case 'list':
        stack.push(...node.items);
        break;
      case 'unary':
        stack.push(node.arg);
        break;
      case 'binary':
        stack.push(node.l, node.r);
        break;
      case 'cond':
        stack.push(node.test, node.then, node.else);
        break;
      case 'call':
        if (node.name === 'prop' && !node.method && node.args[0]?.type === 'str') out.add(node.args[0].v);
        stack.push(...node.args);
        break;
      default:
        break;
    }
  }
}

const infosCache = new WeakMap<Database, readonly PropertyInfo[]>();

/**
 * The {id, name, type} of every property of the database. Formula types are
 * inferred once over the graph of formulas reading formulas: each formula is
 * typed after those it reads, and one already on the path (a cycle) counts as any.
 */
export function propertyInfos(database: Database): readonly PropertyInfo[] {
  const cached = infosCache.get(database);
  if (cached) return cached;
  const types = new Map<string, StaticType>();
  const formulas: Property[] = [];
  for (const p of database.properties) {
    if (p.type === 'formula') formulas.push(p);
    else types.set(p.id, baseValueType(p));
  }
  const byLowerName = new Map<string, Property>();
  for (const p of database.properties) if (!byLowerName.has(p.name.toLowerCase())) byLowerName.set(p.name.toLowerCase(), p);
  const byName = new Map(database.properties.map((p) => [p.name, p] as const));
  const onPath = new Set<string>();
  const infosNow = (): PropertyInfo[] =>
    database.properties.map((p) => ({ id: p.id, name: p.name, type: types.get(p.id) ?? 'any' }));

  // Iterative depth-first walk so a long chain of formulas cannot exhaust the stack.
  for (const root of formulas) {
    if (types.has(root.id)) continue;
    const work: { property: Property; deps: Property[] | null }[] = [{ property: root, deps: null }];
    onPath.add(root.id);
    while (work.length > 0) {
      const top = work[work.length - 1];
      if (top.deps === null) {
        const names = new Set<string>();
        try {
          directNames(parse(top.property.formula?.expression ?? ''), names);
        } catch {
          // Unparseable formulas read nothing and type as any.
        }
        top.deps = [...names]
          .map((n) => byName.get(n) ?? byLowerName.get(n.toLowerCase()))
          .filter((p): p is Property => p !== undefined && p.type === 'formula' && !types.has(p.id) && !onPath.has(p.id));
      }
      const next = top.deps.pop();
      if (next) {
        if (types.has(next.id) || onPath.has(next.id)) continue;
        onPath.add(next.id);
        work.push({ property: next, deps: null });
        continue;
      }
      work.pop();
      onPath.delete(top.property.id);
      // Formulas still on the path are typed as any while this one is typed.
      const compiled = compile(top.property.formula?.expression ?? '', infosNow());
      types.set(top.property.id, compiled.type);
    }
  }
  const infos = Object.freeze(infosNow().map((i) => Object.freeze(i)));
  infosCache.set(database, infos);
  return infos;
}

/** The static type of one property of a database. */
export function propertyValueType(database: Database, property: Property): StaticType {
  if (property.type !== 'formula') return baseValueType(property);
  return propertyInfos(database).find((i) => i.id === property.id)?.type ?? 'any';
}
