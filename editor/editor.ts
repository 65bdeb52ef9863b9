import type * as Y from 'yjs';
import { Listenable } from '../core/shared/listenable';
import { Node as PmNode } from 'prosemirror-model';
import { EditorState, TextSelection, type Plugin, type Transaction } from 'prosemirror-state';
import { EditorView, type NodeViewConstructor } from 'prosemirror-view';
import { history } from 'prosemirror-history';
import { dropCursor } from 'prosemirror-dropcursor';
import { blockDropPlugin } from './plugins/blockDrop';
import { gapCursor } from 'prosemirror-gapcursor';
import { columnResizing, tableEditing } from 'prosemirror-tables';
import { initProseMirrorDoc, ySyncPlugin, yUndoPlugin } from 'y-prosemirror';
import { contentFragment, fitStoredContent } from './content/blocks';
import type { BlockJson } from './content/types';
import type { EditorContext, LastColour } from './context';
import { EditorEvents } from './events';
import type { EditorHost } from './host';
import { markdownInputRules } from './inputRules';
import { editorKeymaps } from './keymap';
import { behaviourPlugin } from './plugins/behaviour';
import { blockIdsPlugin, fillAllIds } from './plugins/blockIds';
import { blockRangePlugin } from './plugins/blockRange';
import { inputRuleUndoPlugin } from './plugins/inputRuleUndo';
import { autolinkPlugin } from './plugins/autolink';
import { presencePlugins } from './plugins/presence';
import { linkClicks } from './plugins/links';
import { mathClicks } from './plugins/mathClicks';
import { longPagePlugin, revealPosition } from './plugins/longPage';
import { placeholderPlugin } from './plugins/placeholder';
import { trailingParagraphKey, trailingParagraphPlugin } from './plugins/trailingParagraph';
import { clickBelowPlugin, focusEndLine } from './plugins/clickBelow';
import { schema } from './schema/schema';
import { repairNode } from './schema/repair';
import { slashPlugin } from './slash/trigger';
import { mentionPlugins } from './mentions/plugins';
import { mentionView } from './mentions/mentionView';
import { runSlashItemById } from './slash/run';
import { fileDropPlugins } from './embeds/fileDrop';
import { calloutView, mathView, pageBlockView, placeholderView, taskItemView, toggleView } from './views/basicViews';
import { codeBlockView } from './views/codeBlockView';
import { breadcrumbView, tocView } from './views/outlineViews';
import { codeHighlightPlugin } from './code/highlightPlugin';
import { columnsPlugin } from './columns/columnsPlugin';
import { flashPlugin } from './plugins/flash';
import { commentHighlightsPlugin } from './comments/highlights';
import { hostWithoutComments } from './comments/nested';

export interface BlockEditorOptions {
  host: EditorHost | null;
  /** The document whose "content" fragment the editor binds to. */
  doc?: Y.Doc;
  /** Content to edit when there is no document; changes go to `onChange`. */
  content?: readonly BlockJson[];
  onChange?: (blocks: BlockJson[]) => void;
  editable: boolean;
  /** 0 for a page body; nested editors are deeper. */
  depth?: number;
  placeholder?: string;
  /** A block to scroll to and flash once the content is there. */
  focusBlockId?: string;
  /** Views that the page adds (database blocks and others drawn by other parts). */
  nodeViews?: Record<string, NodeViewConstructor>;
}

// Drawn by views that the surface adds (databases, synced blocks, buttons need a host) or that are still to come
// (media); an editor without them shows an honest stand-in.
const PLACEHOLDER_TYPES = ['media', 'bookmark', 'embed', 'database', 'syncedBlock', 'buttonBlock'];
const FLASH_MS = 1600;

/**
 * One block editor: a ProseMirror view over a page's content, bound to its
 * Yjs document (or to block JSON). Menus and toolbars read it through
 * `subscribe`/`getVersion` and act on `view`.
 */
export class BlockEditor extends Listenable implements EditorContext {
  readonly view: EditorView;
  readonly events = new EditorEvents();
  readonly host: EditorHost | null;
  readonly depth: number;
  readonly bound: boolean;
  lastColour: LastColour | null = null;
  menuKeys: ((event: KeyboardEvent) => boolean) | null = null;
  private editableNow: boolean;
  private flashTimer: ReturnType<typeof setTimeout> | null = null;
  private destroyed = false;

  constructor(mount: HTMLElement, options: BlockEditorOptions) {
    super();
    this.depth = options.depth ?? 0;
    this.host = this.depth > 0 ? hostWithoutComments(options.host) : options.host;
    this.editableNow = options.editable;
    this.bound = !!options.doc;
    const plugins: Plugin[] = [];
    let doc: PmNode | undefined;
    if (options.doc) {
      const fragment = contentFragment(options.doc);
      fitStoredContent(fragment);
      if (fragment.length > 0) {
        const init = initProseMirrorDoc(fragment, schema);
        doc = init.doc;
        plugins.push(ySyncPlugin(fragment, { mapping: init.mapping }));
      } else {
        plugins.push(ySyncPlugin(fragment));
      }
      plugins.push(yUndoPlugin(), ...presencePlugins(this.host, this.depth, true));
    } else {
      doc = PmNode.fromJSON(schema, { type: 'doc', content: options.content?.length ? options.content : [{ type: 'paragraph' }] });
      plugins.push(history());
    }
    plugins.push(
      slashPlugin(() => this),
      ...(this.host ? mentionPlugins(() => this) : []),
      blockRangePlugin(),
      ...fileDropPlugins(this.host, () => this.editableNow),
      autolinkPlugin(),
      // Before the key map, so that Enter on a selected equation opens its editor.
      mathClicks(() => this),
      ...editorKeymaps(() => this, runSlashItemById, this.bound),
      markdownInputRules(),
      inputRuleUndoPlugin(),
      blockIdsPlugin(),
      trailingParagraphPlugin(),
      ...(this.depth === 0 ? [clickBelowPlugin()] : []),
      behaviourPlugin(),
      placeholderPlugin(options.placeholder),
      linkClicks(() => this),
      flashPlugin(),
      commentHighlightsPlugin(),
      // Before the drop cursor, so that an edge zone keeps the ordinary drop feedback out.
      columnsPlugin(),
      blockDropPlugin(),
      dropCursor({ width: 3, class: 'drop-cursor', color: false }),
      gapCursor(),
      columnResizing({ cellMinWidth: 80 }),
      tableEditing(),
      ...(this.depth === 0 ? [longPagePlugin()] : []),
      // After the long page plugin, whose drawn blocks it highlights.
      codeHighlightPlugin(),
    );
    const state = EditorState.create({ schema, doc, plugins });
    const readOnly = () => !this.editableNow;
    // eslint-disable-next-line @typescript-eslint/no-this-alias
    const self = this;
    this.view = new EditorView(mount, {
      state,
      editable: () => this.editableNow,
      attributes: () => ({
        class: 'block-editor',
        role: 'textbox',
        'aria-multiline': 'true',
        'aria-label': this.depth === 0 ? 'Page content' : 'Block content',
      }),
      nodeViews: {
        taskItem: taskItemView(readOnly),
        details: toggleView(readOnly),
        callout: calloutView(readOnly, this.events),
        codeBlock: codeBlockView(readOnly),
        toc: tocView((listener) => this.subscribe(listener)),
        breadcrumb: breadcrumbView(this.host),
        blockMath: mathView(false),
        inlineMath: mathView(true),
        pageBlock: pageBlockView(this.host),
        mention: mentionView(this.host),
        ...Object.fromEntries(PLACEHOLDER_TYPES.map((t) => [t, placeholderView(t)])),
        ...options.nodeViews,
      },
      // Called as a method of the view, which may not be stored on `this` yet during construction.
      dispatchTransaction(this: EditorView, tr: Transaction) {
        self.dispatch(this, tr, options.onChange);
      },
    });
    this.settleLoadedContent();
    if (options.focusBlockId) this.flashBlock(options.focusBlockId);
  }

  get editable(): boolean {
    return this.editableNow;
  }

  private dispatch(view: EditorView, tr: Transaction, onChange?: (blocks: BlockJson[]) => void): void {
    if (this.destroyed) return;
    const next = view.state.apply(tr);
    const changed = next.doc !== view.state.doc;
    view.updateState(next);
    if (changed && onChange) onChange((next.doc.toJSON() as BlockJson).content ?? []);
    this.bump();
  }

  /** Gives blocks written elsewhere their ids and the trailing paragraph, outside the undo history. */
  settleLoadedContent(): void {
    const tr = this.view.state.tr;
    const fitted = repairNode(tr.doc);
    if (fitted !== tr.doc) tr.replaceWith(0, tr.doc.content.size, fitted.content);
    fillAllIds(tr);
    const last = tr.doc.lastChild;
    if (!last || last.type.name !== 'paragraph' || last.content.size > 0) {
      tr.insert(tr.doc.content.size, schema.nodes.paragraph.create());
      tr.setMeta(trailingParagraphKey, true);
    }
    if (!tr.docChanged) return;
    this.view.dispatch(tr.setMeta('addToHistory', false));
  }

  /** Scrolls a block to the middle of the view and flashes it. */
  flashBlock(blockId: string): boolean {
    let found = -1;
    this.view.state.doc.descendants((node, pos) => {
      if (found >= 0) return false;
      if (node.attrs.id === blockId && !node.isInline) found = pos;
      return undefined;
    });
    if (found < 0) return false;
    revealPosition(this.view, found);
    const dom = this.view.nodeDOM(found);
    if (!(dom instanceof HTMLElement)) return false;
    dom.scrollIntoView?.({ block: 'center' });
    dom.classList.add('flash');
    if (this.flashTimer) clearTimeout(this.flashTimer);
    this.flashTimer = setTimeout(() => dom.classList.remove('flash'), FLASH_MS);
    return true;
  }

  setEditable(editable: boolean): void {
    if (editable === this.editableNow) return;
    this.editableNow = editable;
    this.view.setProps({});
    this.bump();
  }

  focus(): void {
    this.view.focus();
  }

  /** Puts the cursor at the start of the first block and focuses. */
  focusStart(): void {
    const sel = TextSelection.atStart(this.view.state.doc);
    this.view.dispatch(this.view.state.tr.setSelection(sel));
    this.view.focus();
  }

  /** Puts the cursor on an empty last line (made after a last atom block) and focuses. */
  focusEnd(): void {
    focusEndLine(this.view);
  }

  /** Types text at the cursor as the user would (keys collected before the editor was ready). */
  typeText(text: string): void {
    if (!text) return;
    this.view.dispatch(this.view.state.tr.insertText(text).scrollIntoView());
  }

  /** Block JSON of the current content. */
  blocks(): BlockJson[] {
    return (this.view.state.doc.toJSON() as BlockJson).content ?? [];
  }

  /** Tells menus to re-read (state changed, focus moved). */
  bump(): void {
    this.emit();
  }

  destroy(): void {
    if (this.destroyed) return;
    this.destroyed = true;
    if (this.flashTimer) clearTimeout(this.flashTimer);
    this.dispose();
    this.view.destroy();
  }
}
