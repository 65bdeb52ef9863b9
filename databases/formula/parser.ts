import type { BinaryOp, Node } from './ast';
import { FormulaError, type Span } from './errors';
import { tokenize, type Token } from './tokens';

/**
 * How deep brackets, calls and lists may nest, and how deep the tree may grow
 * (long operator chains). Formulas run on the interface thread, so a deeper one is
 * refused rather than risking the stack.
 */
export const MAX_NESTING = 256;
export const MAX_TREE_DEPTH = 1000;

export const DEPTH_MESSAGE = 'Formula is nested too deeply';

const LEVELS: ReadonlyArray<Readonly<Record<string, BinaryOp>>> = [
  { or: 'or', '||': 'or' },
  { and: 'and', '&&': 'and' },
  { '==': '==', '!=': '!=' },
  { '<': '<', '<=': '<=', '>': '>', '>=': '>=' },
  { '+': '+', '-': '-' },
  { '*': '*', '/': '/', '%': '%' },
];

/** Parses a formula into its syntax tree; throws a FormulaError with the span at fault. */
export function parse(text: string): Node {
  return new Parser(text, tokenize(text)).parseAll();
}

class Parser {
  private pos = 0;
  private nesting = 0;
  // Depth of each node's subtree, so long operator chains are caught as well as brackets.
  private readonly depths = new WeakMap<Node, number>();

  constructor(
    private readonly text: string,
    private readonly tokens: Token[],
  ) {}

  parseAll(): Node {
    const node = this.parseExpression();
    const t = this.peek();
    if (t.kind !== 'eof') {
      if (t.kind === 'op' && t.value === ')') throw new FormulaError('Unmatched ")"', t);
      throw new FormulaError(`Unexpected "${this.source(t)}"`, t);
    }
    return node;
  }

  private peek(offset = 0): Token {
    return this.tokens[Math.min(this.pos + offset, this.tokens.length - 1)];
  }

  private next(): Token {
    const t = this.peek();
    if (t.kind !== 'eof') this.pos++;
    return t;
  }

  private isOp(t: Token, value: string): boolean {
    return t.kind === 'op' && t.value === value;
  }

  private source(t: Token): string {
    return this.text.slice(t.from, t.to);
  }

  private expect(value: string, what: string): Token {
    const t = this.peek();
    if (this.isOp(t, value)) return this.next();
    if (t.kind === 'eof') {
      throw new FormulaError(`Missing ${what}`, { from: this.text.length, to: this.text.length });
    }
    throw new FormulaError(`Expected ${what} but found "${this.source(t)}"`, t);
  }

  private make<N extends Node>(node: N, ...children: Node[]): N {
    let depth = 0;
    for (const child of children) depth = Math.max(depth, this.depths.get(child) ?? 1);
    if (depth + 1 > MAX_TREE_DEPTH) throw new FormulaError(DEPTH_MESSAGE, node);
    this.depths.set(node, depth + 1);
    return node;
  }

  private enter(at: Span): void {
    if (++this.nesting > MAX_NESTING) throw new FormulaError(DEPTH_MESSAGE, at);
  }

  private parseExpression(): Node {
    this.enter(this.peek());
    try {
      const test = this.parseBinary(0);
      if (!this.isOp(this.peek(), '?')) return test;
      this.next();
      const then = this.parseExpression();
      this.expect(':', '":" in a ? : expression');
      const otherwise = this.parseExpression();
      return this.make(
        { type: 'cond', test, then, else: otherwise, from: test.from, to: otherwise.to },
        test, then, otherwise,
      );
    } finally {
      this.nesting--;
    }
  }

  private binaryOp(level: number): BinaryOp | null {
    const t = this.peek();
    if (t.kind !== 'op' && t.kind !== 'ident') return null;
    return Object.hasOwn(LEVELS[level], t.value) ? LEVELS[level][t.value] : null;
  }

  private parseBinary(level: number): Node {
    if (level === LEVELS.length) return this.parseUnary();
    let left = this.parseBinary(level + 1);
    for (;;) {
      if (this.isOp(this.peek(), '=')) throw new FormulaError('Use == to compare values', this.peek());
      const op = this.binaryOp(level);
      if (!op) return left;
      this.next();
      const right = this.parseBinary(level + 1);
      left = this.make({ type: 'binary', op, l: left, r: right, from: left.from, to: right.to }, left, right);
    }
  }

  private parseUnary(): Node {
    const t = this.peek();
    const isNot = t.kind === 'ident' && t.value === 'not' && !this.isOp(this.peek(1), '(');
    if (this.isOp(t, '-') || this.isOp(t, '!') || isNot) {
      this.enter(t);
      try {
        this.next();
        const arg = this.parseUnary();
        const op = this.isOp(t, '-') ? '-' : 'not';
        return this.make({ type: 'unary', op, arg, from: t.from, to: arg.to }, arg);
      } finally {
        this.nesting--;
      }
    }
    const base = this.parsePostfix();
    if (!this.isOp(this.peek(), '^')) return base;
    this.enter(this.next());
    let exponent: Node;
    try {
      exponent = this.parseUnary();
    } finally {
      this.nesting--;
    }
    return this.make({ type: 'binary', op: '^', l: base, r: exponent, from: base.from, to: exponent.to }, base, exponent);
  }

  private parsePostfix(): Node {
    let node = this.parsePrimary();
    while (this.isOp(this.peek(), '.')) {
      this.next();
      const name = this.peek();
      if (name.kind !== 'ident') throw new FormulaError('Expected a function name after "."', name);
      this.next();
      let args: Node[] = [node];
      let to = name.to;
      if (this.isOp(this.peek(), '(')) {
        this.next();
        const rest = this.parseList(')', 'closing ")"');
        args = [node, ...rest.items];
        to = rest.to;
      }
      node = this.make(
        { type: 'call', name: name.value, args, nameSpan: { from: name.from, to: name.to }, method: true, from: node.from, to },
        ...args,
      );
    }
    return node;
  }

  private parseList(close: string, what: string): { items: Node[]; to: number } {
    const items: Node[] = [];
    if (this.isOp(this.peek(), close)) return { items, to: this.next().to };
    for (;;) {
      items.push(this.parseExpression());
      if (this.isOp(this.peek(), ',')) {
        this.next();
        continue;
      }
      return { items, to: this.expect(close, what).to };
    }
  }

  private parsePrimary(): Node {
    const t = this.peek();
    switch (t.kind) {
      case 'num':
        this.next();
        return this.make({ type: 'num', v: Number(t.value), from: t.from, to: t.to });
      case 'str':
        this.next();
        return this.make({ type: 'str', v: t.value, from: t.from, to: t.to });
      case 'ident': {
        this.next();
        if (t.value === 'true' || t.value === 'false') {
          return this.make({ type: 'bool', v: t.value === 'true', from: t.from, to: t.to });
        }
        if (!this.isOp(this.peek(), '(')) return this.make({ type: 'ident', name: t.value, from: t.from, to: t.to });
        this.enter(t);
        try {
          this.next();
          const { items, to } = this.parseList(')', 'closing ")"');
          return this.make(
            { type: 'call', name: t.value, args: items, nameSpan: { from: t.from, to: t.to }, method: false, from: t.from, to },
            ...items,
          );
        } finally {
          this.nesting--;
        }
      }
      case 'eof':
        throw new FormulaError(this.pos === 0 ? 'Formula is empty' : 'Formula ends unexpectedly', t);
      case 'op':
        break;
    }
    if (t.value === '(') {
      this.next();
      const inner = this.parseExpression();
      const close = this.expect(')', 'closing ")"');
      const node = { ...inner, from: t.from, to: close.to };
      this.depths.set(node, this.depths.get(inner) ?? 1);
      return node;
    }
    if (t.value === '[') {
      this.enter(t);
      try {
        this.next();
        const { items, to } = this.parseList(']', 'closing "]"');
        return this.make({ type: 'list', items, from: t.from, to }, ...items);
      } finally {
        this.nesting--;
      }
    }
    throw new FormulaError(`Unexpected "${this.source(t)}"`, t);
  }
}
