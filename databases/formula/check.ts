import type { Node, NodeOf } from './ast';
import { functionNamed, functionNamedLoosely, type FunctionDescriptor } from './catalogue';
import { FormulaError, type Span } from './errors';
import { compatible, isVague, typePhrase, type StaticType } from './staticTypes';

/** What the checker knows of one property of the database. */
export interface PropertyInfo {
  readonly id: string;
  readonly name: string;
  readonly type: StaticType;
}

/** A chain of local names bound by let, lets and the list functions. */
interface Scope {
  readonly name: string;
  readonly type: StaticType;
  readonly parent: Scope | null;
}

export const LIST_FUNCTIONS: ReadonlySet<string> = new Set(['map', 'filter', 'find', 'findIndex', 'some', 'every']);

/** The property of this name: exact first, else ignoring case. */
export function findByName<T extends { readonly name: string }>(items: readonly T[], name: string): T | undefined {
  const exact = items.find((p) => p.name === name);
  if (exact) return exact;
  const lower = name.toLowerCase();
  return items.find((p) => p.name.toLowerCase() === lower);
}

function lookup(scope: Scope | null, name: string): Scope | null {
  for (let s = scope; s; s = s.parent) if (s.name === name) return s;
  return null;
}

/** The "{f}() takes N arguments, got K: signature" text, or null when the count fits. */
export function countProblem(fn: FunctionDescriptor, count: number): string | null {
  if (count >= fn.min && count <= fn.max) return null;
  const n = fn.min === fn.max ? `${fn.min}` : fn.max > 90 ? `at least ${fn.min}` : `${fn.min}\u2013${fn.max}`;
  return `${fn.name}() takes ${n} argument${n === '1' ? '' : 's'}, got ${count}: ${fn.signature}`;
}

/**
 * Gives the static type of a formula tree. Every problem found is appended to
 * `errors` (checking goes on past the first), every property read with `prop` to `refs`.
 */
export function check(tree: Node, infos: readonly PropertyInfo[], errors: FormulaError[], refs: string[]): StaticType {
  return new Checker(infos, errors, refs).type(tree, null);
}

class Checker {
  constructor(
    private readonly infos: readonly PropertyInfo[],
    private readonly errors: FormulaError[],
    private readonly refs: string[],
  ) {}

  private fail(message: string, span: Span): StaticType {
    this.errors.push(new FormulaError(message, span));
    return 'any';
  }

  type(node: Node, scope: Scope | null): StaticType {
    switch (node.type) {
      case 'num':
        return 'number';
      case 'str':
        return 'text';
      case 'bool':
        return 'boolean';
      case 'list':
        for (const item of node.items) this.type(item, scope);
        return 'list';
      case 'ident':
        return this.ident(node, scope);
      case 'unary': {
        const arg = this.type(node.arg, scope);
        if (node.op === 'not') return 'boolean';
        return compatible('number', arg) ? 'number' : this.fail(`Can't negate ${typePhrase(arg)}`, node);
      }
      case 'binary':
        return this.binary(node, scope);
      case 'cond': {
        this.type(node.test, scope);
        const a = this.type(node.then, scope);
        const b = this.type(node.else, scope);
        return a === b ? a : 'any';
      }
      case 'call':
        return this.call(node, scope);
    }
  }

  private ident(node: NodeOf<'ident'>, scope: Scope | null): StaticType {
    const bound = lookup(scope, node.name);
    if (bound) return bound.type;
    if (node.name === 'current' || node.name === 'index') {
      return this.fail(`"${node.name}" can only be used inside map(), filter() and similar functions`, node);
    }
    const lower = node.name.toLowerCase();
    const property = this.infos.find((p) => p.name.toLowerCase() === lower);
    if (property) return this.fail(`Unknown name "${node.name}". Did you mean prop("${property.name}")?`, node);
    return this.fail(`Unknown name "${node.name}"`, node);
  }

  private binary(node: NodeOf<'binary'>, scope: Scope | null): StaticType {
    const l = this.type(node.l, scope);
    const r = this.type(node.r, scope);
    switch (node.op) {
      case 'or':
      case 'and':
      case '==':
      case '!=':
        return 'boolean';
      case '<':
      case '<=':
      case '>':
      case '>=':
        if (!isVague(l) && !isVague(r) && l !== r) {
          this.fail(`Can't compare ${typePhrase(l)} with ${typePhrase(r)}`, node);
        }
        return 'boolean';
      case '+':
        if (l === 'text' || r === 'text') return 'text';
        if (l === 'date' || r === 'date') return this.fail('Use dateAdd() to add time to a date', node);
        if (l === 'list' || r === 'list') return this.fail('Use concat() to join lists', node);
        if (l === 'any' || r === 'any') return 'any';
        return 'number';
      default:
        this.arithmeticSide(node.op, l, node.l);
        this.arithmeticSide(node.op, r, node.r);
        return 'number';
    }
  }

  private arithmeticSide(op: string, type: StaticType, side: Node): void {
    if (compatible('number', type)) return;
    const hint = type === 'date' ? ' (use dateSubtract() or dateBetween())' : '';
    this.fail(`Can't use ${op} with ${typePhrase(type)}${hint}`, side);
  }

  private call(node: NodeOf<'call'>, scope: Scope | null): StaticType {
    const fn = functionNamed(node.name);
    if (!fn) {
      for (const arg of node.args) this.type(arg, scope);
      const near = functionNamedLoosely(node.name);
      const message = near
        ? `Unknown function ${node.name}(). Did you mean ${near.name}()?`
        : `Unknown function ${node.name}()`;
      return this.fail(message, node.nameSpan);
    }
    const problem = countProblem(fn, node.args.length);
    if (problem) this.fail(problem, node);
    if (fn.name === 'prop') return this.prop(node, scope);
    if (fn.name === 'let' || fn.name === 'lets') return this.let(node, fn, scope);
    if (LIST_FUNCTIONS.has(fn.name)) return this.listFunction(node, fn, scope);
    return this.ordinary(node, fn, scope);
  }

  private prop(node: NodeOf<'call'>, scope: Scope | null): StaticType {
    const args = node.method ? node.args.slice(1) : node.args;
    if (node.method) this.type(node.args[0], scope);
    if (args.length !== 1) {
      for (const arg of args) this.type(arg, scope);
      return this.fail('prop() takes one property name, e.g. prop("Name")', node);
    }
    const arg = args[0];
    if (arg.type !== 'str') {
      const message = node.method ? 'prop() needs a property name in quotes' : 'prop() needs a property name in quotes, e.g. prop("Name")';
      this.fail(message, arg);
      this.type(arg, scope);
      return 'any';
    }
    if (node.method) return 'any';
    const property = findByName(this.infos, arg.v);
    if (!property) return this.fail(`No property named "${arg.v}"`, arg);
    this.refs.push(property.id);
    return property.type;
  }

  private let(node: NodeOf<'call'>, fn: FunctionDescriptor, scope: Scope | null): StaticType {
    const args = node.args;
    if (args.length === 0 || (args.length - 1) % 2 !== 0) {
      this.fail(`${fn.name}() needs name/value pairs followed by an expression`, node);
    }
    let inner = scope;
    for (let i = 0; i + 1 < args.length - 1; i += 2) {
      const name = args[i];
      const type = this.type(args[i + 1], inner);
      if (name.type !== 'ident') {
        this.fail('Variable names must be plain words, without quotes', name);
        continue;
      }
      inner = { name: name.name, type, parent: inner };
    }
    if (args.length === 0) return 'any';
    return this.type(args[args.length - 1], inner);
  }

  private listFunction(node: NodeOf<'call'>, fn: FunctionDescriptor, scope: Scope | null): StaticType {
    const [list, ...rest] = node.args;
    if (list) {
      const type = this.type(list, scope);
      if (!compatible('list', type)) this.fail(`${fn.name}() expects a list, got ${typePhrase(type)}`, list);
    }
    const inner: Scope = { name: 'index', type: 'number', parent: { name: 'current', type: 'any', parent: scope } };
    for (const arg of rest) this.type(arg, inner);
    if (fn.name === 'find') return 'any';
    return fn.returns as StaticType;
  }

  private ordinary(node: NodeOf<'call'>, fn: FunctionDescriptor, scope: Scope | null): StaticType {
    const types = node.args.map((arg) => this.type(arg, scope));
    if (fn.args.length > 0) {
      types.forEach((actual, i) => {
        const expected = fn.args[Math.min(i, fn.args.length - 1)];
        if (compatible(expected, actual)) return;
        const position = node.args.length > 1 ? ` as argument ${i + 1}` : '';
        this.fail(`${fn.name}() expects ${typePhrase(expected)}${position}, got ${typePhrase(actual)}`, node.args[i]);
      });
    }
    if (fn.returns === 'if') return types.length === 3 && types[1] === types[2] ? types[1] : 'any';
    if (fn.returns === 'concat') return types.length > 0 && types.every((t) => t === 'text') ? 'text' : 'list';
    return fn.returns;
  }
}
