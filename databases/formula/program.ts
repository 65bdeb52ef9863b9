import type { Node, NodeOf } from './ast';
import { functionNamed } from './catalogue';
import { LIST_FUNCTIONS } from './check';
import { add, arithmetic, CallSite, fail, STEP_LIMIT, type EvalEnv } from './evaluate';
import { IMPLEMENTATIONS } from './library';
import { truth } from './lib/text';
import { compareValues, valuesEqual } from '../values/compare';
import { isPageTyped, type TypedValue } from '../values/typed';
import { valuePhrase } from './staticTypes';

/**
 * A checked formula tree turned into closures once, then run for every row:
 * names, functions and operators are resolved when it is built, not per cell.
 * It behaves exactly as the tree walker in evaluate.ts, step for step and
 * error for error.
 */
export type Program = (env: EvalEnv) => TypedValue;

interface Scope {
  readonly name: string;
  readonly value: TypedValue;
  readonly parent: Scope | null;
}

/** One evaluation's state: what it reads and how many steps it has taken. */
class Run {
  steps = 0;
  constructor(readonly env: EvalEnv) {}
}

type Ev = (run: Run, scope: Scope | null) => TypedValue;

const TOO_LONG = 'Formula takes too long to compute';

const programs = new WeakMap<Node, Program>();

/** The program of a tree, built on first use and shared while the tree lives. */
export function programOf(tree: Node): Program {
  let program = programs.get(tree);
  if (!program) {
    const ev = build(tree);
    program = (env) => ev(new Run(env), null);
    programs.set(tree, program);
  }
  return program;
}

/** Evaluates a checked formula tree against one row; raises a FormulaError on failure. */
export function evaluate(tree: Node, env: EvalEnv): TypedValue {
  return programOf(tree)(env);
}

function build(node: Node): Ev {
  switch (node.type) {
    case 'num':
    case 'str':
    case 'bool': {
      const v = node.v;
      return (run) => {
        if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
        return v;
      };
    }
    case 'list': {
      const items = node.items.map(build);
      return (run, scope) => {
        if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
        const out: TypedValue[] = new Array(items.length);
        for (let i = 0; i < items.length; i++) out[i] = items[i](run, scope);
        return out;
      };
    }
    case 'ident': {
      const name = node.name;
      return (run, scope) => {
        if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
        for (let s = scope; s; s = s.parent) if (s.name === name) return s.value;
        return fail(`Unknown name "${name}"`, node);
      };
    }
    case 'unary': {
      const arg = build(node.arg);
      if (node.op === 'not') {
        return (run, scope) => {
          if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
          return !truth(arg(run, scope));
        };
      }
      return (run, scope) => {
        if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
        const v = arg(run, scope);
        if (v === null) return null;
        return typeof v === 'number' ? -v : fail(`Can't negate ${valuePhrase(v)}`, node);
      };
    }
    case 'binary':
      return binary(node);
    case 'cond': {
      const test = build(node.test);
      const then = build(node.then);
      const otherwise = build(node.else);
      return (run, scope) => {
        if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
        return truth(test(run, scope)) ? then(run, scope) : otherwise(run, scope);
      };
    }
    case 'call':
      return call(node);
  }
}

function binary(node: NodeOf<'binary'>): Ev {
  const l = build(node.l);
  const r = build(node.r);
  const step = (run: Run) => {
    if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
  };
  switch (node.op) {
    case 'and':
      return (run, scope) => (step(run), truth(l(run, scope)) && truth(r(run, scope)));
    case 'or':
      return (run, scope) => (step(run), truth(l(run, scope)) || truth(r(run, scope)));
    case '==':
      return (run, scope) => (step(run), valuesEqual(l(run, scope), r(run, scope)));
    case '!=':
      return (run, scope) => (step(run), !valuesEqual(l(run, scope), r(run, scope)));
    case '<':
    case '<=':
    case '>':
    case '>=': {
      const op = node.op;
      return (run, scope) => {
        step(run);
        const a = l(run, scope);
        const b = r(run, scope);
        if (a === null || b === null) return false;
        const order = compareValues(a, b);
        if (order === null) return fail(`Can't compare ${valuePhrase(a)} with ${valuePhrase(b)}`, node);
        if (op === '<') return order < 0;
        if (op === '<=') return order <= 0;
        if (op === '>') return order > 0;
        return order >= 0;
      };
    }
    case '+':
      return (run, scope) => {
        step(run);
        const a = l(run, scope);
        const b = r(run, scope);
        return typeof a === 'number' && typeof b === 'number' ? a + b : add(a, b, node);
      };
    case '*':
      return (run, scope) => {
        step(run);
        const a = l(run, scope);
        const b = r(run, scope);
        return typeof a === 'number' && typeof b === 'number' ? a * b : arithmetic('*', a, b, node);
      };
    default: {
      const op = node.op;
      return (run, scope) => {
        step(run);
        const a = l(run, scope);
        return arithmetic(op, a, r(run, scope), node);
      };
    }
  }
}

function call(node: NodeOf<'call'>): Ev {
  const fn = functionNamed(node.name);
  const args = node.args;
  const stepOnly = (failure: () => never): Ev => (run) => {
    if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
    return failure();
  };
  if (!fn) return stepOnly(() => fail(`Unknown function ${node.name}()`, node.nameSpan));
  if (args.length < fn.min || args.length > fn.max) return stepOnly(() => fail(`Wrong number of arguments: ${fn.signature}`, node));
  if (fn.special) return special(node);
  const impl = IMPLEMENTATIONS.get(fn.name);
  if (!impl) return stepOnly(() => fail(`Unknown function ${node.name}()`, node.nameSpan));
  const parts = args.map(build);
  // One site per call in the tree; it is handed the evaluation's env just before each call.
  const site = new CallSite(fn.name, node, NO_ENV);
  return (run, scope) => {
    if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
    const values: TypedValue[] = new Array(parts.length);
    for (let i = 0; i < parts.length; i++) values[i] = parts[i](run, scope);
    site.env = run.env;
    return impl(values, site);
  };
}

const NO_ENV: EvalEnv = { rowId: '', now: 0, prop: () => undefined };

function special(node: NodeOf<'call'>): Ev {
  const args = node.args.map(build);
  const step = (run: Run) => {
    if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
  };
  switch (node.name) {
    case 'prop':
      return prop(node);
    case 'id': {
      if (args.length === 0) return (run) => (step(run), run.env.rowId);
      const page = args[0];
      return (run, scope) => {
        step(run);
        const v = page(run, scope);
        return isPageTyped(v) ? v.id : fail('id() expects a page', node);
      };
    }
    case 'if': {
      const [test, then, otherwise] = args;
      return (run, scope) => (step(run), truth(test(run, scope)) ? then(run, scope) : otherwise(run, scope));
    }
    case 'ifs':
      return (run, scope) => {
        step(run);
        let i = 0;
        for (; i + 1 < args.length; i += 2) if (truth(args[i](run, scope))) return args[i + 1](run, scope);
        return i < args.length ? args[i](run, scope) : null;
      };
    case 'and':
      return (run, scope) => {
        step(run);
        for (const arg of args) if (!truth(arg(run, scope))) return false;
        return true;
      };
    case 'or':
      return (run, scope) => {
        step(run);
        for (const arg of args) if (truth(arg(run, scope))) return true;
        return false;
      };
    case 'let':
    case 'lets': {
      const names = node.args;
      const body = args[args.length - 1];
      return (run, scope) => {
        step(run);
        let inner = scope;
        for (let i = 0; i + 1 < args.length - 1; i += 2) {
          const name = names[i];
          if (name.type !== 'ident') return fail('Variable names must be plain words', name);
          inner = { name: name.name, value: args[i + 1](run, inner), parent: inner };
        }
        return body(run, inner);
      };
    }
    default:
      if (LIST_FUNCTIONS.has(node.name)) return listFunction(node, args);
      return (run) => (step(run), fail(`Unknown function ${node.name}()`, node.nameSpan));
  }
}

function prop(node: NodeOf<'call'>): Ev {
  const nameNode = node.method ? node.args[1] : node.args[0];
  const receiverEv = node.method ? build(node.args[0]) : null;
  const nameEv = nameNode ? build(nameNode) : null;
  return (run, scope) => {
    if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
    if (!nameEv || !nameNode) return fail('prop() needs a property name in quotes', node);
    const receiver = receiverEv ? receiverEv(run, scope) : undefined;
    const name = nameEv(run, scope);
    if (typeof name !== 'string') return fail('prop() needs a property name in quotes', nameNode);
    const env = run.env;
    if (!receiverEv) {
      const value = env.prop(env.rowId, name);
      return value === undefined ? fail(`No property named "${name}"`, nameNode) : value;
    }
    const read = (page: TypedValue): TypedValue => {
      if (!isPageTyped(page)) return fail(`.prop() works on pages from a relation, got ${valuePhrase(page)}`, node);
      const value = env.prop(page.id, name);
      if (value === undefined) return fail(`"${page.title || 'Untitled'}" has no property named "${name}"`, node);
      return value;
    };
    return Array.isArray(receiver) ? (receiver as readonly TypedValue[]).map(read) : read(receiver ?? null);
  };
}

function listFunction(node: NodeOf<'call'>, args: readonly Ev[]): Ev {
  const source = args[0];
  const body = args[1];
  const kind = node.name;
  return (run, scope) => {
    if (++run.steps > STEP_LIMIT) fail(TOO_LONG, node);
    const received = source(run, scope);
    if (received !== null && !Array.isArray(received)) {
      return fail(`${kind}() expects a list, got ${valuePhrase(received)}`, node);
    }
    const list = (received ?? []) as readonly TypedValue[];
    const each = (value: TypedValue, index: number): TypedValue =>
      body(run, { name: 'index', value: index, parent: { name: 'current', value, parent: scope } });
    switch (kind) {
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
  };
}
