import type { MarkType, Node as PmNode } from 'prosemirror-model';
import { TextSelection, type Command, type EditorState, type Plugin } from 'prosemirror-state';
import { InputRule, inputRules, textblockTypeInputRule, wrappingInputRule } from 'prosemirror-inputrules';
import { wrapInList } from 'prosemirror-schema-list';
import * as linkify from 'linkifyjs';
import { schema } from './schema/schema';
import { isAllowedHref } from './schema/attrs';
import { CommandChain } from './commands/chain';
import { turnInto } from './commands/turnInto';

const { nodes, marks } = schema;

/** A rule that removes the typed prefix, then runs a command. */
function commandRule(regex: RegExp, command: (match: RegExpMatchArray) => Command): InputRule {
  return new InputRule(regex, (state, match, start, end) => {
    const chain = new CommandChain(state);
    chain.edit((tr) => {
      tr.delete(start, end);
    });
    if (!chain.run(command(match))) return null;
    return chain.tr;
  });
}

const checkTaskItem: Command = (state, dispatch) => {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    if ($from.node(d).type === nodes.taskItem) {
      dispatch?.(state.tr.setNodeAttribute($from.before(d), 'checked', true));
      return true;
    }
  }
  return false;
};

function todoRule(): InputRule {
  return commandRule(/^\[( |x|X)?\]\s$/, (match) => (state, dispatch) => {
    const chain = new CommandChain(state);
    if (!chain.run(wrapInList(nodes.taskList))) return false;
    if (match[1] === 'x' || match[1] === 'X') chain.run(checkTaskItem);
    dispatch?.(chain.tr);
    return true;
  });
}

function dividerRule(): InputRule {
  return new InputRule(/^(?:---|\u2014-|___\s|\*\*\*\s)$/, (state, _match, start, end) => {
    const $start = state.doc.resolve(start);
    if ($start.parent.type !== nodes.paragraph && $start.parent.type !== nodes.heading) return null;
    const tr = state.tr.delete(start, end);
    const blockStart = $start.before();
    const block = tr.doc.nodeAt(blockStart);
    if (!block) return null;
    if (block.content.size === 0) {
      tr.replaceWith(blockStart, blockStart + block.nodeSize, [nodes.horizontalRule.create(), nodes.paragraph.create()]);
      tr.setSelection(TextSelection.create(tr.doc, blockStart + 2));
    } else {
      tr.insert(blockStart, nodes.horizontalRule.create());
    }
    return tr;
  });
}

function blockMathRule(): InputRule {
  return new InputRule(/^\$\$\$([^$]+)\$\$\$$/, (state, match, start) => {
    const $start = state.doc.resolve(start);
    if ($start.parent.type !== nodes.paragraph || $start.parentOffset !== 0) return null;
    const blockStart = $start.before();
    const block = $start.parent;
    const math = nodes.blockMath.create({ latex: match[1].trim() });
    const next = state.doc.resolve(blockStart + block.nodeSize).nodeAfter;
    const replacement: PmNode[] = next?.type === nodes.paragraph ? [math] : [math, nodes.paragraph.create()];
    const tr = state.tr.replaceWith(blockStart, blockStart + block.nodeSize, replacement);
    tr.setSelection(TextSelection.near(tr.doc.resolve(blockStart + math.nodeSize + 1)));
    return tr;
  });
}

function inlineMathRule(): InputRule {
  return new InputRule(/(?:^|[^$])(\$\$([^$]+)\$\$)$/, (state, match, start, end) => {
    const from = start + match[0].length - match[1].length;
    return state.tr.replaceWith(from, end, nodes.inlineMath.create({ latex: match[2] }));
  });
}

/** Text between delimiters gets a mark; the delimiters go. */
function markRule(regex: RegExp, type: MarkType, delimiter: number): InputRule {
  return new InputRule(regex, (state, match, start, end) => {
    const delimited = match[1];
    const inner = match[2];
    const from = start + match[0].length - delimited.length;
    const $from = state.doc.resolve(from);
    if (!$from.parent.type.allowsMarkType(type)) return null;
    const tr = state.tr;
    tr.delete(from + delimiter + inner.length, end);
    tr.delete(from, from + delimiter);
    tr.addMark(from, from + inner.length, type.create());
    tr.removeStoredMark(type);
    return tr;
  });
}

/** A word followed by a space becomes a link when it is an address. */
function autolinkRule(): InputRule {
  return new InputRule(/(?:^|\s)(\S+)\s$/, (state, match, start, end) => {
    const word = match[1];
    const from = start + match[0].length - word.length - 1;
    if (!linkify.test(word)) return null;
    const found = linkify.find(word, { defaultProtocol: 'https' })[0];
    if (!found || !isAllowedHref(found.href)) return null;
    if (state.doc.rangeHasMark(from, end, marks.link)) return null;
    if (!state.doc.resolve(from).parent.type.allowsMarkType(marks.link)) return null;
    const typed = match[0].slice(-1);
    return state.tr.addMark(from, end, marks.link.create({ href: found.href })).insertText(typed, end);
  });
}

// Delimited text: never empty, never starting or ending with a space.
const INNER = '([^\\s{d}](?:[^{d}]*[^\\s{d}])?)';
function delimited(open: string, char: string): RegExp {
  const esc = open.replace(/[*~`$_]/g, (c) => `\\${c}`);
  const inner = INNER.replace(/\{d\}/g, char === '`' ? '`' : `\\${char}`);
  return new RegExp(`(?:^|[\\s(])(${esc}${inner}${esc})$`);
}

/** The Markdown-style shortcuts typed at the start of a block or around text. */
export function markdownRules(): InputRule[] {
  return [
    textblockTypeInputRule(/^(#{1,3})\s$/, nodes.heading, (m) => ({ level: m[1].length })),
    textblockTypeInputRule(/^```([a-zA-Z0-9+#-]*)\s$/, nodes.codeBlock, (m) => ({ language: m[1] || 'plaintext' })),
    todoRule(),
    wrappingInputRule(/^\s*([-+*])\s$/, nodes.bulletList),
    wrappingInputRule(
      /^(\d+)\.\s$/,
      nodes.orderedList,
      (m) => ({ start: Number(m[1]) }),
      (m, node) => node.childCount + (node.attrs.start as number) === Number(m[1]),
    ),
    commandRule(/^>\s$/, () => turnInto('toggle')),
    wrappingInputRule(/^["\u201c]\s$/, nodes.blockquote),
    dividerRule(),
    blockMathRule(),
    inlineMathRule(),
    markRule(delimited('**', '*'), marks.bold, 2),
    markRule(delimited('__', '_'), marks.bold, 2),
    markRule(delimited('~~', '~'), marks.strike, 2),
    markRule(delimited('*', '*'), marks.italic, 1),
    markRule(delimited('_', '_'), marks.italic, 1),
    markRule(delimited('`', '`'), marks.code, 1),
    autolinkRule(),
  ];
}

/** The input rules plugin of the editor. */
export function markdownInputRules(): Plugin {
  return inputRules({ rules: markdownRules() });
}

/** A paragraph holding only "```lang": Enter turns it into a code block in that language. */
export const codeFenceOnEnter: Command = (state: EditorState, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || $from.parent.type !== nodes.paragraph) return false;
  const match = /^```([a-zA-Z0-9+#-]*)$/.exec($from.parent.textContent);
  if (!match || $from.parentOffset !== $from.parent.content.size) return false;
  if (!dispatch) return true;
  const start = $from.start();
  const tr = state.tr.delete(start, $from.pos);
  tr.setBlockType(start, start, nodes.codeBlock, { language: match[1] || 'plaintext' });
  dispatch(tr.scrollIntoView());
  return true;
};
