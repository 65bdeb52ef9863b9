import { Fragment, Slice, type Node as PmNode, type NodeType } from 'prosemirror-model';
import { Plugin, PluginKey } from 'prosemirror-state';
import * as linkify from 'linkifyjs';
import { isAllowedHref } from '../schema/attrs';

export const autolinkKey = new PluginKey('autolink');

/** The address a word links to, when it is one; schemeless words default to https. */
export function addressOf(word: string): string | null {
  if (!word || !linkify.test(word)) return null;
  const found = linkify.find(word, { defaultProtocol: 'https' })[0];
  return found && isAllowedHref(found.href) ? found.href : null;
}

// Splits text nodes so that the addresses in them carry a link mark.
function linkText(node: PmNode): PmNode[] {
  const linkType = node.type.schema.marks.link;
  const text = node.text ?? '';
  if (linkType.isInSet(node.marks)) return [node];
  const found = linkify.find(text, { defaultProtocol: 'https' }).filter((l) => isAllowedHref(l.href));
  if (found.length === 0) return [node];
  const schema = node.type.schema;
  const out: PmNode[] = [];
  let at = 0;
  for (const l of found) {
    if (l.start > at) out.push(schema.text(text.slice(at, l.start), node.marks));
    out.push(schema.text(text.slice(l.start, l.end), linkType.create({ href: l.href }).addToSet(node.marks)));
    at = l.end;
  }
  if (at < text.length) out.push(schema.text(text.slice(at), node.marks));
  return out;
}

function linkFragment(fragment: Fragment, parent: NodeType | null): Fragment {
  const out: PmNode[] = [];
  fragment.forEach((child) => {
    if (child.isText) {
      const linkType = child.type.schema.marks.link;
      if (parent && !parent.spec.code && parent.allowsMarkType(linkType)) out.push(...linkText(child));
      else out.push(child);
    } else {
      out.push(child.copy(linkFragment(child.content, child.type)));
    }
  });
  return Fragment.fromArray(out);
}

/** Pasted text gets links on its addresses. */
export function linkPastedSlice(slice: Slice, parent: NodeType | null): Slice {
  return new Slice(linkFragment(slice.content, parent), slice.openStart, slice.openEnd);
}

/** Links the address typed just before Enter; typing a space is handled by the input rules. */
export function autolinkPlugin(): Plugin {
  return new Plugin({
    key: autolinkKey,
    props: {
      handleKeyDown: (view, event) => {
        if (event.key !== 'Enter' || event.shiftKey || event.ctrlKey || event.metaKey || event.altKey) return false;
        const { $from, empty } = view.state.selection;
        const parent = $from.parent;
        const link = view.state.schema.marks.link;
        if (!empty || !parent.isTextblock || parent.type.spec.code || !parent.type.allowsMarkType(link)) return false;
        const before = parent.textBetween(0, $from.parentOffset, undefined, '\ufffc');
        const word = /(\S+)$/.exec(before)?.[1];
        const href = word ? addressOf(word) : null;
        if (!word || !href) return false;
        const from = $from.pos - word.length;
        if (view.state.doc.rangeHasMark(from, $from.pos, link)) return false;
        view.dispatch(view.state.tr.addMark(from, $from.pos, link.create({ href })));
        // Enter itself goes on to the keymap.
        return false;
      },
    },
  });
}
