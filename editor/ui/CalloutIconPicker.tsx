import { useEffect, useState } from 'react';
import type { BlockEditor } from '../editor';
import type { EditorKit } from './kit';

interface Props {
  editor: BlockEditor;
  kit: EditorKit | undefined;
}

/** The "Choose icon" pop-over of a callout, opened by its icon button. */
export function CalloutIconPicker({ editor, kit }: Props) {
  const [pos, setPos] = useState<number | null>(null);

  useEffect(
    () =>
      editor.events.subscribe((event) => {
        if (event.type === 'calloutIcon' && editor.editable) setPos(event.pos);
      }),
    [editor],
  );

  const Picker = kit?.EmojiPicker;
  if (pos === null || !Picker) return null;
  const { view } = editor;
  const dom = view.nodeDOM(pos);
  const anchor = dom instanceof HTMLElement ? dom.querySelector<HTMLElement>(':scope > .callout-icon') : null;
  return (
    <Picker
      anchor={anchor}
      label="Choose icon"
      hasValue={false}
      onPick={(emoji) => {
        const node = view.state.doc.nodeAt(pos);
        if (node?.type.name === 'callout') view.dispatch(view.state.tr.setNodeAttribute(pos, 'icon', emoji));
      }}
      onRemove={() => undefined}
      onClose={() => {
        setPos(null);
        view.focus();
      }}
    />
  );
}
