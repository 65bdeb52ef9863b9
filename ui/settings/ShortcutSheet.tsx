import { useMemo } from 'react';
import { isApplePlatform } from '../../core/prefs/keys';
import { prefs as windowPrefs, type PrefsStore } from '../../core/prefs/prefs';
import { shortcutSheet, SHORTCUT_SHEET_TITLE } from '../../core/prefs/shortcutSheet';
import { Dialog } from '../common/Dialog';
import { useStore } from '../../core/react/useStore';
import './settings.css';

export interface ShortcutSheetProps {
  onClose: () => void;
  prefs?: PrefsStore;
  apple?: boolean;
}

/** "Keyboard shortcuts": the global commands as they are now, then the editor's keys. */
export function ShortcutSheet({ onClose, prefs = windowPrefs, apple = isApplePlatform() }: ShortcutSheetProps) {
  const { keymap } = useStore(prefs, (s) => s.get());
  const sections = useMemo(() => shortcutSheet(keymap, apple), [keymap, apple]);
  // Two columns of about equal length: the commands and text keys, then blocks and Markdown.
  const columns = [sections.slice(0, 2), sections.slice(2)];
  return (
    <Dialog label={SHORTCUT_SHEET_TITLE} title={SHORTCUT_SHEET_TITLE} onClose={onClose} className="shortcut-sheet">
      <div className="shortcut-sheet-body">
        {columns.map((column, i) => (
          <div key={i} className="shortcut-sheet-column">
            {column.map((section) => (
              <section key={section.title} className="shortcut-sheet-section" aria-labelledby={`sheet-${section.title}`}>
                <h3 id={`sheet-${section.title}`}>{section.title}</h3>
                <dl>
                  {section.rows.map((row) => (
                    <div key={row.label} className="shortcut-sheet-row">
                      <dt>
                        <kbd>{row.keys}</kbd>
                      </dt>
                      <dd>{row.label}</dd>
                    </div>
                  ))}
                </dl>
              </section>
            ))}
          </div>
        ))}
      </div>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onClose}>
          Close
        </button>
      </div>
    </Dialog>
  );
}
