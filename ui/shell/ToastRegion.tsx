import { X } from 'lucide-react';
import { toasts } from '../../core/shared/toast';
import { useStore } from '../../core/react/useStore';

/** The toast stack in a polite live region, oldest first, each with its action. */
export function ToastRegion() {
  const items = useStore(toasts, (t) => t.list());
  return (
    <div className="toast-region" role="status" aria-live="polite">
      {items.map((t) => (
        <div key={t.id} className="toast">
          <span className="toast-message">{t.message}</span>
          {t.action && (
            <button type="button" className="toast-action" onClick={() => toasts.runAction(t.id)}>
              {t.action.label}
            </button>
          )}
          <button type="button" className="icon-btn toast-close" aria-label="Dismiss" onClick={() => toasts.dismiss(t.id)}>
            <X size={14} />
          </button>
        </div>
      ))}
    </div>
  );
}
