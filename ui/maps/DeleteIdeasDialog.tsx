import type { DeleteMode } from '../../maps/store';
import type { DeleteRequest } from '../../maps/canvas/MapCanvas';
import { Dialog } from '../common/Dialog';

interface DeleteIdeasDialogProps {
  request: DeleteRequest;
  onDone: (mode: DeleteMode | null) => void;
}

/** Asks how to delete ideas that have ideas underneath: the whole branch (the default) or only them. */
export function DeleteIdeasDialog({ request, onDone }: DeleteIdeasDialogProps) {
  const n = request.ids.length;
  const k = request.underneath;
  const heading = n === 1 ? `Delete “${request.title || 'Untitled'}”?` : `Delete ${n} ideas?`;
  return (
    <Dialog label="Delete ideas" onClose={() => onDone(null)} className="dialog-small confirm-dialog" initialFocus=".map-delete-branch">
      <h2 className="dialog-title">{heading}</h2>
      <p className="muted">
        {n === 1 ? 'It has' : 'They have'} {k === 1 ? '1 idea' : `${k} ideas`} underneath. Notes pages stay in the workspace either way, and you can undo.
      </p>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={() => onDone(null)}>
          Cancel
        </button>
        <button type="button" className="btn" onClick={() => onDone('lift')}>
          Keep the ideas underneath
        </button>
        <button type="button" className="btn btn-danger solid map-delete-branch" onClick={() => onDone('branch')}>
          Delete whole branch
        </button>
      </div>
    </Dialog>
  );
}
