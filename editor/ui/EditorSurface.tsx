import { useEffect, useRef, useState } from 'react';
import type * as Y from 'yjs';
import type { NodeViewConstructor } from 'prosemirror-view';
import { BlockEditor } from '../editor';
import type { BlockJson } from '../content/types';
import type { EditorHost } from '../host';
import { SlashMenu } from './SlashMenu';
import { FormatToolbar } from './FormatToolbar';
import { BlockMenu } from './BlockMenu';
import { PagePicker } from './PagePicker';
import { TableToolbar } from './TableToolbar';
import { BlockHandle } from './BlockHandle';
import { MathField } from './MathField';
import { CalloutIconPicker } from './CalloutIconPicker';
import type { EditorKit } from './kit';
import { MentionMenu } from '../mentions/MentionMenu';
import { DateEditor } from '../mentions/DateEditor';
import { databaseBlockView } from '../views/DatabaseBlockView';
import { mediaNodeViews } from '../views/atomView';
import { syncedBlockView } from '../views/SyncedBlockView';
import { buttonBlockView } from '../views/ButtonBlockView';

export interface EditorSurfaceProps {
  host: EditorHost | null;
  doc?: Y.Doc;
  content?: readonly BlockJson[];
  onChange?: (blocks: BlockJson[]) => void;
  readOnly: boolean;
  depth?: number;
  placeholder?: string;
  focusBlockId?: string;
  nodeViews?: Record<string, NodeViewConstructor>;
  /** Views the shell lends the editor (the emoji picker). */
  kit?: EditorKit;
  /** Receives the editor once it exists, and null when it goes. */
  onEditor?: (editor: BlockEditor | null) => void;
}

/** An editor instance with its menus and toolbars. */
export function EditorSurface(props: EditorSurfaceProps) {
  const { host, doc, readOnly } = props;
  const boxRef = useRef<HTMLDivElement>(null);
  const mountRef = useRef<HTMLDivElement>(null);
  const [editor, setEditor] = useState<BlockEditor | null>(null);
  const latest = useRef(props);
  latest.current = props;

  useEffect(() => {
    const mount = mountRef.current;
    if (!mount) return;
    const p = latest.current;
    const readOnlyNow = () => latest.current.readOnly;
    const databaseViews: Record<string, NodeViewConstructor> = host?.databases ? { database: databaseBlockView(host, readOnlyNow) } : {};
    const rich = host ? { host, depth: p.depth ?? 0, readOnly: readOnlyNow, kit: p.kit, Surface: EditorSurface } : null;
    const richViews: Record<string, NodeViewConstructor> = rich ? { syncedBlock: syncedBlockView(rich), buttonBlock: buttonBlockView(rich) } : {};
    const ed = new BlockEditor(mount, {
      host,
      doc,
      content: p.content,
      onChange: p.onChange ? (blocks) => latest.current.onChange?.(blocks) : undefined,
      editable: !p.readOnly,
      depth: p.depth,
      placeholder: p.placeholder,
      focusBlockId: p.focusBlockId,
      nodeViews: { ...mediaNodeViews(host, readOnlyNow), ...databaseViews, ...richViews, ...p.nodeViews },
    });
    setEditor(ed);
    p.onEditor?.(ed);
    return () => {
      latest.current.onEditor?.(null);
      ed.destroy();
      setEditor(null);
    };
  }, [host, doc]);

  useEffect(() => {
    editor?.setEditable(!readOnly);
  }, [editor, readOnly]);

  // A new block to show on the same page (a block link followed while the page is open).
  const focusBlockId = props.focusBlockId;
  const shownBlock = useRef(focusBlockId);
  useEffect(() => {
    if (!editor || !focusBlockId || shownBlock.current === focusBlockId) return;
    shownBlock.current = focusBlockId;
    editor.flashBlock(focusBlockId);
  }, [editor, focusBlockId]);

  // Focus changes do not pass through transactions; menus still need to hear of them.
  useEffect(() => {
    if (!editor) return;
    const dom = editor.view.dom;
    const bump = () => editor.bump();
    dom.addEventListener('focus', bump);
    dom.addEventListener('blur', bump);
    return () => {
      dom.removeEventListener('focus', bump);
      dom.removeEventListener('blur', bump);
    };
  }, [editor]);

  return (
    <div className="editor-surface" ref={boxRef}>
      <div className="editor-mount" ref={mountRef} />
      {editor && (
        <>
          <BlockHandle editor={editor} container={boxRef} />
          <SlashMenu editor={editor} container={boxRef} />
          <MentionMenu editor={editor} container={boxRef} />
          <DateEditor editor={editor} container={boxRef} />
          <FormatToolbar editor={editor} container={boxRef} />
          <TableToolbar editor={editor} container={boxRef} />
          <BlockMenu editor={editor} container={boxRef} />
          <PagePicker editor={editor} />
          <MathField editor={editor} container={boxRef} />
          <CalloutIconPicker editor={editor} kit={props.kit} />
        </>
      )}
    </div>
  );
}
