import { useEffect, useRef, useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { toast } from '../../core/shared/toast';
import {
  CANCEL,
  CHOOSE_FILES,
  CHOOSE_FOLDER,
  DIALOG_IMPORTERS,
  DROP_HERE,
  droppedFiles,
  FIRST_IMPORTER,
  IMPORT_FROM,
  IMPORT_TITLE,
  importForDialog,
  OPEN,
  progressText,
  type DroppedEntry,
  type ImportOutcome,
  type PickedFile,
} from '../../exchange/import/dialogModel';
import type { ImportProgress } from '../../exchange/import/context';
import type { ImportFile } from '../../exchange/import/fileSet';
import type { ImporterId } from '../../exchange/import/importers';
import { useApp } from '../app/context';
import { Dialog } from '../common/Dialog';
import './importDialog.css';

// React has no typed prop for folder picking; the attribute is set on the element itself.
const pickFolders = (input: HTMLInputElement | null) => input?.setAttribute('webkitdirectory', '');

/** "Import": a source, its hint, and a drop zone that starts the import as soon as files arrive. */
export function ImportDialog({ parentId, onClose }: { parentId: string | null; onClose: () => void }) {
  const app = useApp();
  const [importerId, setImporterId] = useState<ImporterId>(FIRST_IMPORTER);
  const [running, setRunning] = useState(false);
  const [progress, setProgress] = useState<ImportProgress | null>(null);
  const cancel = useRef<AbortController | null>(null);
  const [outcome, setOutcome] = useState<ImportOutcome | null>(null);
  const [dragging, setDragging] = useState(false);
  const filesInput = useRef<HTMLInputElement>(null);
  const folderInput = useRef<HTMLInputElement>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const importer = DIALOG_IMPORTERS.find((i) => i.id === importerId) ?? DIALOG_IMPORTERS[0];

  const start = async (picked: Iterable<PickedFile> | (() => Promise<ImportFile[]>)) => {
    if (running) return;
    setRunning(true);
    setOutcome(null);
    setProgress(null);
    const controller = new AbortController();
    cancel.current = controller;
    const result = await importForDialog(app, picked, importer.id, parentId, undefined, {
      signal: controller.signal,
      onProgress: (p) => {
        if (mounted.current) setProgress(p);
      },
    });
    cancel.current = null;
    // Closed while running: the outcome still reaches the user.
    if (!mounted.current) {
      toast(result.kind === 'failed' ? result.message : result.text);
      return;
    }
    setOutcome(result);
    setRunning(false);
  };

  const fromInput = (input: HTMLInputElement) => {
    const picked = [...(input.files ?? [])];
    // Cleared so that choosing the same files again starts another import.
    input.value = '';
    if (picked.length > 0) void start(picked);
  };

  return (
    <Dialog label={IMPORT_TITLE} title={IMPORT_TITLE} onClose={onClose} className="import-dialog" initialFocus="input:checked">
      <fieldset className="import-sources" role="radiogroup" aria-label={IMPORT_FROM}>
        <legend className="import-legend">{IMPORT_FROM}</legend>
        {DIALOG_IMPORTERS.map((item) => (
          <label key={item.id} className={`import-source${item.id === importer.id ? ' chosen' : ''}`}>
            <input
              type="radio"
              name="import-source"
              value={item.id}
              checked={item.id === importer.id}
              disabled={running}
              onChange={() => {
                setImporterId(item.id);
                setOutcome(null);
              }}
            />
            <span>{item.name}</span>
          </label>
        ))}
      </fieldset>
      <p className="import-hint muted">{importer.hint}</p>
      <div
        className={`import-drop${dragging ? ' dragging' : ''}`}
        aria-busy={running}
        onDragOver={(e) => {
          e.preventDefault();
          setDragging(true);
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={(e) => {
          e.preventDefault();
          setDragging(false);
          const dropped = [...e.dataTransfer.files];
          // The entries must be taken now: the drop's data is gone once this handler returns.
          const entries = [...e.dataTransfer.items].filter((item) => item.kind === 'file').map((item) => item.webkitGetAsEntry() as DroppedEntry | null);
          if (dropped.length > 0) void start(() => droppedFiles(entries, dropped));
        }}
      >
        <span role={running ? 'status' : undefined}>{running ? progressText(progress) : DROP_HERE}</span>
        <div className="import-pickers">
          {running && (
            <button type="button" className="btn" onClick={() => cancel.current?.abort()}>
              {CANCEL}
            </button>
          )}
          <button type="button" className="btn" disabled={running} onClick={() => filesInput.current?.click()}>
            {CHOOSE_FILES}
          </button>
          {importer.folders && (
            <button type="button" className="btn" disabled={running} onClick={() => folderInput.current?.click()}>
              {CHOOSE_FOLDER}
            </button>
          )}
        </div>
        <input ref={filesInput} type="file" multiple hidden accept={importer.accept} onChange={(e) => fromInput(e.currentTarget)} data-testid="import-files" />
        {importer.folders && (
          <input
            ref={(el) => {
              folderInput.current = el;
              pickFolders(el);
            }}
            type="file"
            multiple
            hidden
            onChange={(e) => fromInput(e.currentTarget)}
            data-testid="import-folder"
          />
        )}
      </div>
      {outcome?.kind === 'failed' && (
        <p className="import-error" role="alert">
          {outcome.message}
        </p>
      )}
      {outcome?.kind === 'cancelled' && (
        <p className="import-result" aria-live="polite">
          {outcome.text}
        </p>
      )}
      {outcome?.kind === 'done' && (
        <div className="import-result" aria-live="polite">
          <p>{outcome.text}</p>
          {outcome.notesLabel !== null && (
            <details className="import-notes">
              <summary>{outcome.notesLabel}</summary>
              <ul>
                {outcome.notes.map((note, i) => (
                  <li key={i}>{note}</li>
                ))}
              </ul>
            </details>
          )}
        </div>
      )}
      {outcome?.kind === 'done' && outcome.openId !== null && (
        <div className="dialog-actions">
          <button
            type="button"
            className="btn btn-primary"
            onClick={() => {
              const id = outcome.openId;
              onClose();
              if (id) navigate(pageAddress(id));
            }}
          >
            {OPEN}
          </button>
        </div>
      )}
    </Dialog>
  );
}
