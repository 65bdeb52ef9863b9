import { useEffect, useRef, useState } from 'react';
import { saveFile } from '../../core/dom/saveFile';
import { toast } from '../../core/shared/toast';
import {
  CANCEL_LABEL,
  EXPORT_LABEL,
  EXPORTING_LABEL,
  exportHeading,
  failureMessage,
  FORMAT_CARDS,
  FORMAT_GROUP_LABEL,
  RECURSIVE_LABEL,
  runExport,
  showsRecursiveSwitch,
  windowServices,
  type DialogFormat,
} from '../../exchange/export/dialogModel';
import { useApp } from '../app/context';
import { useStore } from '../../core/react/useStore';
import { Dialog } from '../common/Dialog';
import './exportDialog.css';

const services = windowServices(saveFile);

/** "Export": a format, whether sub-pages go along, and the download (or the print dialog). */
export function ExportDialog({ pageId, onClose }: { pageId: string; onClose: () => void }) {
  const app = useApp();
  const title = useStore(app.store, (s) => s.getPage(pageId)?.title ?? '', [pageId]);
  const [format, setFormat] = useState<DialogFormat>('markdown');
  const [recursive, setRecursive] = useState(true);
  const [running, setRunning] = useState(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const heading = exportHeading(title);
  const showSwitch = showsRecursiveSwitch(app, pageId, format);

  const start = async () => {
    if (running) return;
    setRunning(true);
    try {
      toast(await runExport(app, { pageId, format, recursive }, services));
      // Cancelled while running: the download still came, but the slot may hold another dialog now.
      if (mounted.current) onClose();
    } catch (error) {
      toast(failureMessage(error));
      if (mounted.current) setRunning(false);
    }
  };

  return (
    <Dialog label={heading} title={heading} onClose={onClose} className="export-dialog" initialFocus="input:checked">
      <fieldset className="export-formats" role="radiogroup" aria-label={FORMAT_GROUP_LABEL}>
        {FORMAT_CARDS.map((card) => (
          <label key={card.value} className={`export-card${format === card.value ? ' chosen' : ''}`}>
            <input
              type="radio"
              name="export-format"
              value={card.value}
              checked={format === card.value}
              disabled={running}
              onChange={() => setFormat(card.value)}
            />
            <span className="export-card-label">{card.label}</span>
            <span className="export-card-text">{card.text}</span>
          </label>
        ))}
      </fieldset>
      {showSwitch && (
        <button
          type="button"
          role="switch"
          className="export-switch"
          aria-checked={recursive}
          disabled={running}
          onClick={() => setRecursive(!recursive)}
        >
          <span className={`switch${recursive ? ' on' : ''}`} aria-hidden="true" />
          <span>{RECURSIVE_LABEL}</span>
        </button>
      )}
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onClose}>
          {CANCEL_LABEL}
        </button>
        <button type="button" className="btn btn-primary" disabled={running} onClick={() => void start()}>
          {running ? EXPORTING_LABEL : EXPORT_LABEL}
        </button>
      </div>
    </Dialog>
  );
}
