import { NodeSelection, type Command, type Plugin } from 'prosemirror-state';
import { baseKeymap, chainCommands, createParagraphNear, liftEmptyBlock, newlineInCode, splitBlockAs, toggleMark } from 'prosemirror-commands';
import { keymap } from 'prosemirror-keymap';
import { liftListItem, sinkListItem, splitListItem } from 'prosemirror-schema-list';
import { addRowAfter, goToNextCell, isInTable } from 'prosemirror-tables';
import { redoCommand, undoCommand } from 'y-prosemirror';
import { redo as historyRedo, undo as historyUndo } from 'prosemirror-history';
import { schema } from './schema/schema';
import { codeFenceOnEnter } from './inputRules';
import type { EditorContext } from './context';
import { blockUnderCursor, duplicateBlock, moveBlock, selectBlock } from './commands/blocks';
import { codeArrowDown, codeArrowUp, codeBackspace, codeEnter, exitCode, indentCode } from './commands/code';
import { applyLastColour } from './commands/marks';
import { flipNearest, leaveToggle, summaryBackspace, summaryEnter } from './commands/toggle';
import { currentKind, turnInto, type BlockKind } from './commands/turnInto';
import { undoMarkdownShortcut } from './plugins/inputRuleUndo';

/** One keyboard command: its keys and what it does. Menus show the same labels. */
export interface KeyCommand {
  id: string;
  label: string;
  keys: readonly string[];
  run: (ctx: EditorContext) => Command;
}

const { nodes, marks } = schema;

function toggleKind(kind: BlockKind): Command {
  return (state, dispatch) => turnInto(currentKind(state) === kind ? 'paragraph' : kind)(state, dispatch);
}

// Splitting a to-do keeps its colour but not its tick.
const splitTaskItem: Command = (state, dispatch) => {
  const $from = state.selection.$from;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type === nodes.taskItem) return splitListItem(nodes.taskItem, { ...node.attrs, checked: false, id: null })(state, dispatch);
    if (node.type === nodes.listItem) return false;
  }
  return false;
};

// Enter at the end of a heading starts a paragraph; the block colour carries over.
const splitKeepingColour = splitBlockAs((node, atEnd) =>
  atEnd ? { type: nodes.paragraph, attrs: { blockColor: (node.attrs.blockColor as string | null) ?? null } } : null,
);

// Backspace at the start of a list item's first line outdents it.
const liftItemAtStart: Command = (state, dispatch) => {
  const { $from, empty } = state.selection;
  if (!empty || $from.parentOffset !== 0 || $from.depth < 2) return false;
  const item = $from.node($from.depth - 1);
  if ($from.index($from.depth - 1) !== 0) return false;
  if (item.type === nodes.listItem) return liftListItem(nodes.listItem)(state, dispatch);
  if (item.type === nodes.taskItem) return liftListItem(nodes.taskItem)(state, dispatch);
  return false;
};

// Shift-Enter: leave a code block, else a hard break, but never inside an isolating text block.
const shiftEnter: Command = (state, dispatch) => {
  const { $from } = state.selection;
  if ($from.parent.type === nodes.codeBlock) return exitCode(state, dispatch);
  if ($from.parent.type.spec.isolating) return true;
  dispatch?.(state.tr.replaceSelectionWith(nodes.hardBreak.create()).scrollIntoView());
  return true;
};

const tableTab: Command = (state, dispatch, view) => {
  if (!isInTable(state)) return false;
  if (goToNextCell(1)(state, dispatch)) return true;
  // The last cell: add a row and go on into it.
  if (!addRowAfter(state, dispatch)) return false;
  if (view) goToNextCell(1)(view.state, view.dispatch);
  return true;
};

const KINDS_BY_DIGIT: BlockKind[] = ['paragraph', 'h1', 'h2', 'h3', 'todo', 'bullet', 'numbered', 'toggle', 'code'];
const KIND_LABELS: Record<string, string> = {
  paragraph: 'Turn into text',
  h1: 'Turn into heading 1',
  h2: 'Turn into heading 2',
  h3: 'Turn into heading 3',
  todo: 'Turn into to-do',
  bullet: 'Turn into bulleted list',
  numbered: 'Turn into numbered list',
  toggle: 'Turn into toggle',
  code: 'Turn into code',
};

/** Runs a slash item by id outside the menu; set by the slash module. */
export type SlashRunner = (ctx: EditorContext, id: string) => boolean;

/** The editor's own keys, in the order they are tried. */
export function editorCommands(runSlash: SlashRunner, bound: boolean): KeyCommand[] {
  const undo: Command = bound ? undoCommand : historyUndo;
  const redo: Command = bound ? redoCommand : historyRedo;
  return [
    ...KINDS_BY_DIGIT.map((kind, i) => ({
      id: `turnInto.${kind}`,
      label: KIND_LABELS[kind],
      keys: [`Mod-Alt-${i}`],
      run: () => turnInto(kind),
    })),
    { id: 'newSubPage', label: 'New sub-page', keys: ['Mod-Alt-9'], run: (ctx) => () => runSlash(ctx, 'page') },
    { id: 'moveUp', label: 'Move block up', keys: ['Mod-Shift-ArrowUp'], run: () => moveBlock(-1) },
    { id: 'moveDown', label: 'Move block down', keys: ['Mod-Shift-ArrowDown'], run: () => moveBlock(1) },
    { id: 'duplicate', label: 'Duplicate block', keys: ['Mod-d'], run: () => duplicateBlock },
    {
      id: 'flip',
      label: 'Check a to-do / open a toggle',
      keys: ['Mod-Enter'],
      run: () => chainCommands(flipNearest, shiftEnter),
    },
    {
      id: 'link',
      label: 'Add link to selection',
      keys: ['Mod-k'],
      run: (ctx) => (state) => {
        if (state.selection.empty || state.selection instanceof NodeSelection) return false;
        ctx.events.send({ type: 'link' });
        return true;
      },
    },
    {
      id: 'blockMenu',
      label: 'Open the block menu',
      keys: ['Mod-/'],
      run: (ctx) => (state) => {
        const block = blockUnderCursor(state);
        if (!block) return false;
        ctx.events.send({ type: 'openBlockMenu', pos: block.pos });
        return true;
      },
    },
    { id: 'lastColour', label: 'Apply last used colour', keys: ['Mod-Shift-h'], run: (ctx) => applyLastColour(ctx.lastColour) },
    { id: 'selectBlock', label: 'Select the current block', keys: ['Escape'], run: () => selectBlock },
    {
      id: 'enter',
      label: 'New line',
      keys: ['Enter'],
      run: () =>
        chainCommands(
          leaveToggle('Enter'),
          summaryEnter,
          codeFenceOnEnter,
          codeEnter,
          newlineInCode,
          splitTaskItem,
          splitListItem(nodes.listItem),
          createParagraphNear,
          liftEmptyBlock,
          splitKeepingColour,
        ),
    },
    {
      id: 'backspace',
      label: 'Delete backward',
      keys: ['Backspace'],
      run: () => chainCommands(undoMarkdownShortcut, leaveToggle('Backspace'), summaryBackspace, codeBackspace, liftItemAtStart),
    },
    { id: 'bold', label: 'Bold', keys: ['Mod-b'], run: () => toggleMark(marks.bold) },
    { id: 'italic', label: 'Italic', keys: ['Mod-i'], run: () => toggleMark(marks.italic) },
    { id: 'underline', label: 'Underline', keys: ['Mod-u'], run: () => toggleMark(marks.underline) },
    { id: 'strike', label: 'Strikethrough', keys: ['Mod-Shift-s'], run: () => toggleMark(marks.strike) },
    { id: 'code', label: 'Inline code', keys: ['Mod-e'], run: () => toggleMark(marks.code) },
    { id: 'hardBreak', label: 'Line break', keys: ['Shift-Enter'], run: () => shiftEnter },
    { id: 'toggleNumbered', label: 'Numbered list', keys: ['Mod-Shift-7'], run: () => toggleKind('numbered') },
    { id: 'toggleBullet', label: 'Bulleted list', keys: ['Mod-Shift-8'], run: () => toggleKind('bullet') },
    { id: 'toggleTodo', label: 'To-do list', keys: ['Mod-Shift-9'], run: () => toggleKind('todo') },
    { id: 'toggleQuote', label: 'Quote', keys: ['Mod-Shift-b'], run: () => toggleKind('quote') },
    { id: 'toggleCode', label: 'Code block', keys: ['Mod-Alt-c'], run: () => toggleKind('code') },
    {
      id: 'indent',
      label: 'Indent',
      keys: ['Tab'],
      run: () => chainCommands(indentCode(1), tableTab, sinkListItem(nodes.taskItem), sinkListItem(nodes.listItem)),
    },
    {
      id: 'outdent',
      label: 'Outdent',
      keys: ['Shift-Tab'],
      run: () =>
        chainCommands(
          indentCode(-1),
          leaveToggle('Shift-Tab'),
          (state, dispatch) => isInTable(state) && goToNextCell(-1)(state, dispatch),
          liftListItem(nodes.taskItem),
          liftListItem(nodes.listItem),
        ),
    },
    { id: 'arrowDown', label: 'Down', keys: ['ArrowDown'], run: () => codeArrowDown },
    { id: 'arrowUp', label: 'Up', keys: ['ArrowUp'], run: () => codeArrowUp },
    { id: 'undo', label: 'Undo', keys: ['Mod-z'], run: () => undo },
    { id: 'redo', label: 'Redo', keys: ['Mod-y', 'Shift-Mod-z'], run: () => redo },
  ];
}

/** The keymap plugins: the editor's own keys, then the defaults. */
export function editorKeymaps(ctx: () => EditorContext, runSlash: SlashRunner, bound: boolean): Plugin[] {
  const bindings: Record<string, Command> = {};
  for (const command of editorCommands(runSlash, bound)) {
    for (const key of command.keys) {
      const previous = bindings[key];
      const next: Command = (state, dispatch, view) => command.run(ctx())(state, dispatch, view);
      bindings[key] = previous ? chainCommands(previous, next) : next;
    }
  }
  return [keymap(bindings), keymap(baseKeymap)];
}
