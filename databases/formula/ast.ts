import type { Span } from './errors';

export type BinaryOp =
  | 'or' | 'and' | '==' | '!=' | '<' | '<=' | '>' | '>=' | '+' | '-' | '*' | '/' | '%' | '^';

interface At {
  readonly from: number;
  readonly to: number;
}

export type Node =
  | (At & { readonly type: 'num'; readonly v: number })
  | (At & { readonly type: 'str'; readonly v: string })
  | (At & { readonly type: 'bool'; readonly v: boolean })
  | (At & { readonly type: 'list'; readonly items: readonly Node[] })
  | (At & { readonly type: 'ident'; readonly name: string })
  | (At & { readonly type: 'unary'; readonly op: '-' | 'not'; readonly arg: Node })
  | (At & { readonly type: 'binary'; readonly op: BinaryOp; readonly l: Node; readonly r: Node })
  | (At & { readonly type: 'cond'; readonly test: Node; readonly then: Node; readonly else: Node })
  | (At & {
      readonly type: 'call';
      readonly name: string;
      readonly args: readonly Node[];
      readonly nameSpan: Span;
      readonly method: boolean;
    });

export type NodeOf<T extends Node['type']> = Extract<Node, { type: T }>;
