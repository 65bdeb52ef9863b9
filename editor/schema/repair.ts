import { Fragment, type Node as PmNode, type NodeType } from 'prosemirror-model';

// Content written by other parts (imports, templates, old data) may not fit the
// schema's content rules. Rather than refuse a page, its blocks are fitted:
// wrapped where a wrapper makes them fit, flattened to text where only text
// fits, and completed with required children.

function textOf(node: PmNode): PmNode[] {
  const out: PmNode[] = [];
  node.descendants((child) => {
    if (child.isText) out.push(child);
    return true;
  });
  return out;
}

function fitChildren(type: NodeType, children: readonly PmNode[]): Fragment {
  let match = type.contentMatch;
  const out: PmNode[] = [];
  const schema = type.schema;
  const push = (node: PmNode): boolean => {
    const direct = match.matchType(node.type);
    if (direct) {
      out.push(node);
      match = direct;
      return true;
    }
    const wrapping = match.findWrapping(node.type);
    if (wrapping) {
      let wrapped = node;
      for (let i = wrapping.length - 1; i >= 0; i--) wrapped = wrapping[i].createAndFill(null, wrapped) ?? wrapped;
      const next = match.matchType(wrapped.type);
      if (next && wrapped !== node) {
        out.push(wrapped);
        match = next;
        return true;
      }
    }
    return false;
  };
  for (const original of children) {
    const child =
      original.isText && !type.allowsMarks(original.marks) ? original.mark(original.marks.filter((m) => type.allowsMarkType(m.type))) : original;
    if (push(child)) continue;
    // Text where only blocks fit goes into a paragraph; a block where only text fits gives its text.
    if (child.isInline && push(schema.nodes.paragraph.create(null, child))) continue;
    if (!child.isInline) {
      const texts = textOf(child).map((t) => (type.allowsMarks(t.marks) ? t : t.mark([])));
      let all = true;
      for (const t of texts) if (!push(t)) all = false;
      if (all) continue;
      if (push(schema.nodes.paragraph.create(null, texts))) continue;
    }
    // Nothing fits: the child is left out rather than breaking the page.
  }
  const rest = match.fillBefore(Fragment.empty, true);
  return Fragment.fromArray(out).append(rest ?? Fragment.empty);
}

/** The node itself when it fits the schema, otherwise a fitted copy. */
export function repairNode(node: PmNode): PmNode {
  try {
    node.check();
    return node;
  } catch {
    // fitted below
  }
  if (node.isText) return node;
  const children: PmNode[] = [];
  node.forEach((child) => children.push(repairNode(child)));
  const content = node.type.validContent(Fragment.fromArray(children)) ? Fragment.fromArray(children) : fitChildren(node.type, children);
  return node.type.create(node.attrs, content, node.marks);
}
