// Types for the CommonMark reference renderer and its examples, used only by the conformance test.
declare module 'commonmark-spec' {
  export interface SpecExample {
    readonly markdown: string;
    readonly html: string;
    readonly section: string;
    readonly number: number;
  }
  export const tests: readonly SpecExample[];
}

declare module 'commonmark' {
  export interface Node {
    readonly type: string;
    listTight: boolean;
    readonly parent: Node | null;
    readonly firstChild: Node | null;
    insertBefore(sibling: Node): void;
    unlink(): void;
    walker(): { next(): { entering: boolean; node: Node } | null };
  }
  export class Parser {
    parse(markdown: string): Node;
  }
  export class HtmlRenderer {
    constructor(options?: { softbreak?: string });
    render(root: Node): string;
  }
}
