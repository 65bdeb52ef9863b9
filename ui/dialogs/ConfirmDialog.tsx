import { Dialog } from '../common/Dialog';

interface ConfirmDialogProps {
  title: string;
  text?: string;
  confirm: string;
  danger?: boolean;
  onConfirm: () => void;
  onClose: () => void;
}

/** Asks before something that cannot be undone; Cancel has the focus. */
export function ConfirmDialog({ title, text, confirm, danger, onConfirm, onClose }: ConfirmDialogProps) {
  return (
    <Dialog label={title} onClose={onClose} className="dialog-small confirm-dialog" initialFocus=".confirm-cancel">
      <h2 className="dialog-title">{title}</h2>
      {text && <p className="muted">{text}</p>}
      <div className="dialog-actions">
        <button type="button" className="btn confirm-cancel" onClick={onClose}>
          Cancel
        </button>
        <button
          type="button"
          className={`btn ${danger ? 'btn-danger solid' : 'btn-primary'}`}
          onClick={() => {
            onClose();
            onConfirm();
          }}
        >
          {confirm}
        </button>
      </div>
    </Dialog>
  );
}
