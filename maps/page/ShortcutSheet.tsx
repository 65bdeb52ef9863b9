import { useEffect, useRef } from 'react';

/** The map's keys, as the sheet lists them. */
export const MAP_SHORTCUTS: readonly (readonly [string, string])[] = [
  ['Add a child idea', 'Tab'],
  ['Add a sibling idea', 'Enter'],
  ['Rename', 'F2 or start typing · click a selected idea’s title'],
  ['Open the notes page', 'Double-click · ⌘/Ctrl Enter'],
  ['Delete (asks for branches)', 'Delete / Backspace'],
  ['Undo / redo', '⌘/Ctrl Z · ⇧⌘/Ctrl Z'],
  ['Search', '⌘/Ctrl F'],
  ['Duplicate', '⌘/Ctrl D'],
  ['Collapse / expand branch', '⌘/Ctrl .'],
  ['Move between connected ideas', 'Arrow keys'],
  ['Move selected ideas', 'Alt + arrows'],
  ['Pan', 'Space + drag · scroll'],
  ['Zoom', '⌘/Ctrl scroll · pinch · + / −'],
  ['Fit to screen · fit selection', '⇧1 · ⇧2'],
  ['New idea here', 'Double-click empty space'],
  ['Link two ideas', 'Drag from the gold dot'],
  ['Make another idea the parent', 'Alt + drag onto it'],
  ['Select several', 'Shift-click · Shift-drag'],
];

/** "Neural map shortcuts": closes with Done, Escape or a press outside. */
export function ShortcutSheet({ onClose }: { onClose: () => void }) {
  const done = useRef<HTMLButtonElement>(null);
  useEffect(() => done.current?.focus(), []);
  return (
    <div className="map-dialog-backdrop" onPointerDown={(e) => e.target === e.currentTarget && onClose()}>
      <div
        className="map-dialog map-shortcuts"
        role="dialog"
        aria-modal="true"
        aria-label="Neural map shortcuts"
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            onClose();
          }
        }}
      >
        <h2>Neural map shortcuts</h2>
        <table>
          <tbody>
            {MAP_SHORTCUTS.map(([action, keys]) => (
              <tr key={action}>
                <td>{action}</td>
                <td>
                  <kbd>{keys}</kbd>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
        <div className="map-dialog-buttons">
          <button ref={done} type="button" className="is-primary" onClick={onClose}>
            Done
          </button>
        </div>
      </div>
    </div>
  );
}
