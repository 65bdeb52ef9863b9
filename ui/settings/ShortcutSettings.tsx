import { useState } from 'react';
import { COMMANDS, shortcutInEffect } from '../../core/prefs/commands';
import { displayShortcut } from '../../core/prefs/keys';
import { hasCustomShortcut, KEYMAP_HINT, keyButtonLabel, recordKey, resetLabel, resetShortcut } from '../../core/prefs/keymap';
import type { PrefsStore } from '../../core/prefs/prefs';
import { useStore } from '../../core/react/useStore';

/** "Keyboard shortcuts": each global command with a key button that records a new shortcut. */
export function ShortcutSettings({ prefs, apple }: { prefs: PrefsStore; apple: boolean }) {
  const { keymap } = useStore(prefs, (s) => s.get());
  const [recording, setRecording] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const onKeyDown = (commandId: string, e: React.KeyboardEvent<HTMLButtonElement>) => {
    if (recording !== commandId) return;
    const step = recordKey(commandId, e.nativeEvent, prefs.get().keymap, apple);
    if (step.kind === 'pass') return;
    // Consumed: neither the dialog (Escape) nor the window's global keys may see it.
    e.preventDefault();
    e.stopPropagation();
    switch (step.kind) {
      case 'stop':
        setRecording(null);
        break;
      case 'refuse':
        setError(step.message);
        break;
      case 'assign':
        prefs.set({ keymap: step.keymap });
        setError(null);
        setRecording(null);
        break;
      case 'ignore':
        break;
    }
  };

  return (
    <div className="settings-shortcuts">
      <p className="settings-hint">{KEYMAP_HINT}</p>
      <ul className="shortcut-list">
        {COMMANDS.map((command) => {
          const isRecording = recording === command.id;
          return (
            <li key={command.id} className="shortcut-item">
              <span className="shortcut-label">{command.label}</span>
              <span className="shortcut-actions">
                {hasCustomShortcut(command.id, keymap) && (
                  <button
                    type="button"
                    className="btn btn-small shortcut-reset"
                    aria-label={resetLabel(command.id, apple)}
                    title={resetLabel(command.id, apple)}
                    onClick={() => {
                      prefs.set({ keymap: resetShortcut(command.id, prefs.get().keymap) });
                      setError(null);
                    }}
                  >
                    Reset
                  </button>
                )}
                <button
                  type="button"
                  className={`shortcut-key${isRecording ? ' recording' : ''}`}
                  aria-label={isRecording ? 'Press keys…' : keyButtonLabel(command.id, keymap, apple)}
                  aria-pressed={isRecording}
                  onClick={() => {
                    // A key that activates buttons while recording must not wipe the refusal shown.
                    if (isRecording) return;
                    setRecording(command.id);
                    setError(null);
                  }}
                  onBlur={() => setRecording((r) => (r === command.id ? null : r))}
                  onKeyDown={(e) => onKeyDown(command.id, e)}
                >
                  {isRecording ? 'Press keys…' : <kbd>{displayShortcut(shortcutInEffect(command.id, keymap), apple)}</kbd>}
                </button>
              </span>
            </li>
          );
        })}
      </ul>
      {error && (
        <p role="alert" className="settings-error">
          {error}
        </p>
      )}
    </div>
  );
}
