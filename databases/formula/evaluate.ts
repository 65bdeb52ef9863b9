import type { Node, NodeOf } from './ast';
import { functionNamed } from './catalogue';
import { LIST_FUNCTIONS } from './check';
import { FormulaError, type Span } from './errors';
import { IMPLEMENTATIONS } from './library';
import { MAX_TEXT, type Call } from './lib/call';
import { truth } from './lib/text';
import { compareValues, valuesEqual, valueText } from '../values/compare';
import { isPageTyped, type TypedValue } from '../values/typed';
import { valuePhrase } from './staticTypes';

/** Steps one evaluation may take; the next one fails. */
export const STEP_LIMIT = 200_000;

/** What an evaluation reads from outside the formula. */
export interface EvalEnv {
  readonly rowId: string;
  readonly now: number;
  /** The typed value of a row's property by name, or undefined when either does not exist. */
  prop(rowId: string, name: string): TypedValue | undefined;
  /** Told when the formula reads the clock, so results that depend on it are not reused. */
  readNow?(): void;
}

interface Scope {
  readonly name: string;
  readonly value: TypedValue;
  readonly parent: Scope | null;
}

/**
 * Walks the tree node by node: the reference the compiled program must agree
 * with (see program.ts), kept for tests.
 */
export function interpret(tree: Node, env: EvalEnv): TypedValue {
  return new Evaluator(env).run(tree, null);
}

export const fail = (message: string, span: Span): never => {
  throw new FormulaError(message, span);
};

class Evaluator {
  private steps = 0;

  constructor(private readonly env: EvalEnv) {}

  run(node: Node, scope: Scope | null): TypedValue {
    if (++this.steps > STEP_LIMIT) fail('Formula takes too long to compute', node);
    switch (node.type) {
      case 'num':
      case 'str':
      case 'bool':
        return node.v;
      case 'list':
        return node.items.map((item) => this.run(item, scope));
      case 'ident': {
        for (let s = scope; s; s = s.parent) if (s.name === node.name) return s.value;
        return fail(`Unknown name "${node.name}"`, node);
      }
      case 'unary': {
        const v = this.run(node.arg, scope);
        if (node.op === 'not') return !truth(v);
        if (v === null) return null;
        return typeof v === 'number' ? -v : fail(`Can't negate ${valuePhrase(v)}`, node);
      }
      case 'binary':
        return this.binary(node, scope);
      case 'cond':
        return truth(this.run(node.test, scope)) ? this.run(node.then, scope) : this.run(node.else, scope);
      case 'call':
        return this.call(node, scope);
    }
  }

  private binary(node: NodeOf<'binary'>, scope: Scope | null): TypedValue {
    if (node.op === 'and') return truth(this.run(node.l, scope)) && truth(this.run(node.r, scope));
    if (node.op === 'or') return truth(this.run(node.l, scope)) || truth(this.run(node.r, scope));
    const l = this.run(node.l, scope);
    const r = this.run(node.r, scope);
    switch (node.op) {
      case '==':
        return valuesEqual(l, r);
      case '!=':
        return !valuesEqual(l, r);
      case '<':
      case '<=':
      case '>':
      case '>=': {
        if (l === null || r === null) return false;
        const order = compareValues(l, r);
        if (order === null) return fail(`Can't compare ${valuePhrase(l)} with ${valuePhrase(r)}`, node);
        if (node.op === '<') return order < 0;
        if (node.op === '<=') return order <= 0;
        if (node.op === '>') return order > 0;
        return order >= 0;
      }
      case '+':
        return add(l, r, node);
      default:
        return arithmetic(node.op, l, r, node);
    }
  }

  private call(node: NodeOf<'call'>, scope: Scope | null): TypedValue {
    const fn = functionNamed(node.name);
    if (!fn) return fail(`Unknown function ${node.name}()`, node.nameSpan);
    const args = node.args;
    if (args.length < fn.min || args.length > fn.max) return fail(`Wrong number of arguments: ${fn.signature}`, node);
    if (fn.special) return this.special(node, scope);
    const impl = IMPLEMENTATIONS.get(fn.name);
    if (!impl) return fail(`Unknown function ${node.name}()`, node.nameSpan);
    const values: TypedValue[] = new Array(args.length);
    for (let i = 0; i < args.length; i++) values[i] = this.run(args[i], scope);
    return impl(values, new CallSite(fn.name, node, this.env));
  }

  private special(node: NodeOf<'call'>, scope: Scope | null): TypedValue {
    const args = node.args;
    switch (node.name) {
      case 'prop':
        return this.prop(node, scope);
      case 'id': {
        if (args.length === 0) return this.env.rowId;
        const page = this.run(args[0], scope);
        return isPageTyped(page) ? page.id : fail('id() expects a page', node);
      }
      case 'if':
        return truth(this.run(args[0], scope)) ? this.run(args[1], scope) : this.run(args[2], scope);
      case 'ifs': {
        let i = 0;
        for (; i + 1 < args.length; i += 2) if (truth(this.run(args[i], scope))) return this.run(args[i + 1], scope);
        return i < args.length ? this.run(args[i], scope) : null;
      }
      case 'and':
        return args.every((arg) => truth(this.run(arg, scope)));
      case 'or':
        return args.some((arg) => truth(this.run(arg, scope)));
      case 'let':
      case 'lets': {
        let inner = scope;
        for (let i = 0; i + 1 < args.length - 1; i += 2) {
          const name = args[i];
          if (name.type !== 'ident') return fail('Variable names must be plain words', name);
          inner = { name: name.name, value: this.run(args[i + 1], inner), parent: inner };
        }
        return this.run(args[args.length - 1], inner);
      }
      default:
        if (LIST_FUNCTIONS.has(node.name)) return this.listFunction(node, scope);
        return fail(`Unknown function ${node.name}()`, node.nameSpan);
    }
  }

  private prop(node: NodeOf<'call'>, scope: Scope | null): TypedValue {
    const nameArg = node.method ? node.args[1] : node.args[0];
    if (!nameArg) return fail('prop() needs a property name in quotes', node);
    const receiver = node.method ? this.run(node.args[0], scope) : undefined;
    const name = this.run(nameArg, scope);
    if (typeof name !== 'string') return fail('prop() needs a property name in quotes', nameArg);
    if (!node.method) {
      const value = this.env.prop(this.env.rowId, name);
      return value === undefined ? fail(`No property named "${name}"`, nameArg) : value;
    }
    const read = (page: TypedValue): TypedValue => {
      if (!isPageTyped(page)) return fail(`.prop() works on pages from a relation, got ${valuePhrase(page)}`, node);
      const value = this.env.prop(page.id, name);
      if (value === undefined) return fail(`"${page.title || 'Untitled'}" has no property named "${name}"`, node);
      return value;
    };
    return Array.isArray(receiver) ? (receiver as readonly TypedValue[]).map(read) : read(receiver ?? null);
  }

  private listFunction(node: NodeOf<'call'>, scope: Scope | null): TypedValue {
    const received = this.run(node.args[0], scope);
    if (received !== null && !Array.isArray(received)) {
      return fail(`${node.name}() expects a list, got ${valuePhrase(received)}`, node);
    }
    const list = (received ?? []) as readonly TypedValue[];
    const body = node.args[1];
    const each = (value: TypedValue, index: number): TypedValue =>
      this.run(body, { name: 'index', value: index, parent: { name: 'current', value, parent: scope } });
    switch (node.name) {
      case 'map':
        return list.map(each);
      case 'filter':
        return list.filter((v, i) => truth(each(v, i)));
      case 'find':
        return list.find((v, i) => truth(each(v, i))) ?? null;
      case 'findIndex':
        return list.findIndex((v, i) => truth(each(v, i)));
      case 'some':
        return list.some((v, i) => truth(each(v, i)));
      default:
        return list.every((v, i) => truth(each(v, i)));
    }
  }
}

/** The `Call` an ordinary function gets: its name, the clock, and failure at the call's span. */
export class CallSite implements Call {
  constructor(
    readonly name: string,
    private readonly node: Node,
    /** Set before each call when one site serves many evaluations. */
    public env: EvalEnv,
  ) {}

  get now(): number {
    this.env.readNow?.();
    return this.env.now;
  }

  fail(message: string): never {
    return fail(message, this.node);
  }
}

export function add(l: TypedValue, r: TypedValue, node: Node): TypedValue {
  if (typeof l === 'string' || typeof r === 'string') {
    const text = valueText(l) + valueText(r);
    return text.length > MAX_TEXT ? fail('Result is too long', node) : text;
  }
  const numeric = (v: TypedValue) => v === null || typeof v === 'number';
  if (numeric(l) && numeric(r)) return l === null && r === null ? null : Number(l ?? 0) + Number(r ?? 0);
  const countable = (v: TypedValue) => numeric(v) || typeof v === 'boolean';
  if ((typeof l === 'boolean' || typeof r === 'boolean') && countable(l) && countable(r)) {
    return Number(l ?? 0) + Number(r ?? 0);
  }
  return fail(`Can't add ${valuePhrase(l)} and ${valuePhrase(r)}`, node);
}

export function arithmetic(op: string, l: TypedValue, r: TypedValue, node: Node): TypedValue {
  if (l === null || r === null) return null;
  const a = typeof l === 'boolean' ? Number(l) : l;
  const b = typeof r === 'boolean' ? Number(r) : r;
  if (typeof a !== 'number') return fail(`Can't use ${op} with ${valuePhrase(l)}`, node);
  if (typeof b !== 'number') return fail(`Can't use ${op} with ${valuePhrase(r)}`, node);
  switch (op) {
    case '-':
      return a - b;
    case '*':
      return a * b;
    case '/':
      return b === 0 ? fail('Division by zero', node) : a / b;
    case '%':
      return a % b;
    default:
      return a ** b;
  }
}
