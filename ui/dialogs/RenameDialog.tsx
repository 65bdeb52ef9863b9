import { useState } from 'react';
import { Dialog } from '../common/Dialog';

/** The dialog's own words, for callers that rename something more specific than a page. */
export interface RenameTexts {
  title: string;
  field: string;
  placeholder: string;
}

const PAGE_TEXTS: RenameTexts = { title: 'Rename', field: 'Name', placeholder: 'Untitled' };

/** "Rename": one field; Enter saves, Escape cancels. */
export function RenameDialog({
  initial,
  onSave,
  onClose,
  texts = PAGE_TEXTS,
}: {
  initial: string;
  onSave: (value: string) => void;
  onClose: () => void;
  texts?: RenameTexts;
}) {
  const [value, setValue] = useState(initial);
  const save = () => {
    onSave(value);
    onClose();
  };
  return (
    <Dialog label={texts.title} title={texts.title} onClose={onClose} className="dialog-small" initialFocus="input">
      <form
        onSubmit={(e) => {
          e.preventDefault();
          save();
        }}
      >
        <input
          className="field"
          aria-label={texts.field}
          placeholder={texts.placeholder}
          value={value}
          onChange={(e) => setValue(e.target.value)}
          onFocus={(e) => e.currentTarget.select()}
        />
        <div className="dialog-actions">
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary">
            Rename
          </button>
        </div>
      </form>
    </Dialog>
  );
}
