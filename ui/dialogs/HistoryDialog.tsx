import { useEffect, useMemo, useState } from 'react';
import { pageLines, versionLines } from '../../app/versions';
import { diffLines, type DiffLine } from '../../core/history/diff';
import {
  changesHeading,
  EMPTY_VERSION,
  HISTORY_TITLE,
  lineParts,
  listTitle,
  LOADING,
  NO_VERSIONS,
  RESTORE_LABEL,
  restoredMessage,
  restoreState,
  shownLines,
  TAB_LABELS,
  versionDate,
  versionDetail,
  VERSIONS_HEADING,
  type HistoryTab,
} from '../../core/history/historyTexts';
import type { TextLine } from '../../core/history/lines';
import type { PageVersion } from '../../core/history/versionStore';
import { toast } from '../../core/shared/toast';
import { useApp } from '../app/context';
import { Dialog } from '../common/Dialog';
import { useNow } from '../common/useNow';
import { useStore } from '../../core/react/useStore';
import './historyDialog.css';

interface Current {
  lines: TextLine[];
  isMap: boolean;
}

const TABS: HistoryTab[] = ['changes', 'version'];

/** Version history: the page's saved versions, what changed since each, and restoring one. */
export function HistoryDialog({ pageId, onClose }: { pageId: string; onClose: () => void }) {
  const app = useApp();
  const page = useStore(app.store, (s) => s.getPage(pageId), [pageId]);
  const now = useNow(30_000);
  const [versions, setVersions] = useState<PageVersion[] | null>(null);
  const [current, setCurrent] = useState<Current | null>(null);
  const [selectedId, setSelectedId] = useState<number | null>(null);
  const [tab, setTab] = useState<HistoryTab>('changes');
  const [restoring, setRestoring] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    void app.versions.list(pageId).then((list) => {
      if (live) setVersions(list);
    });
    // The current text is read once: the dialog compares against the page as it was opened.
    pageLines(app.registry, pageId).then(
      (read) => live && setCurrent(read),
      (reason: unknown) => {
        console.warn('[history] reading the page failed:', reason);
        if (live) setCurrent({ lines: [], isMap: false });
      },
    );
    return () => {
      live = false;
    };
  }, [app, pageId]);

  const selected = versions?.find((v) => v.id === selectedId) ?? versions?.[0] ?? null;
  const lines = useMemo(() => (selected ? versionLines(selected) : []), [selected]);
  const diff = useMemo(() => (current ? diffLines(lines, current.lines) : null), [lines, current]);
  const isMap = current?.isMap ?? page?.kind === 'neuralMap';
  const { disabled, hint } = restoreState(selected !== null, restoring, page?.locked ?? false);

  const restore = async () => {
    if (!selected) return;
    setRestoring(true);
    setError(null);
    try {
      await app.restoreVersion(pageId, selected);
      toast(restoredMessage(selected.at));
      onClose();
    } catch (reason) {
      setError(reason instanceof Error ? reason.message : String(reason));
      setRestoring(false);
    }
  };

  return (
    <Dialog label={HISTORY_TITLE} title={HISTORY_TITLE} onClose={onClose} className="history-dialog">
      <div className="history-body">
        <section className="history-versions" aria-label={VERSIONS_HEADING}>
          <h3 className="history-heading">{VERSIONS_HEADING}</h3>
          <div className="history-page-title">{listTitle(page?.title ?? '')}</div>
          {versions === null ? (
            <p className="muted">{LOADING}</p>
          ) : versions.length === 0 ? (
            <p className="muted history-none">{NO_VERSIONS}</p>
          ) : (
            <ul className="history-list">
              {versions.map((version) => (
                <li key={version.id}>
                  <button
                    type="button"
                    className={`history-version${version === selected ? ' active' : ''}`}
                    aria-current={version === selected ? 'true' : undefined}
                    onClick={() => setSelectedId(version.id)}
                  >
                    <span className="history-version-date">{versionDate(version.at)}</span>
                    <span className="history-version-detail">{versionDetail(version, now)}</span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="history-view" aria-label="Version">
          <div className="tabs" role="tablist">
            {TABS.map((t) => (
              <button key={t} type="button" role="tab" aria-selected={tab === t} className={`tab${tab === t ? ' active' : ''}`} onClick={() => setTab(t)}>
                {TAB_LABELS[t]}
              </button>
            ))}
          </div>
          <div role="tabpanel" className="history-panel" aria-label={TAB_LABELS[tab]}>
            {selected && <VersionPane tab={tab} lines={lines} diff={diff} isMap={isMap} />}
          </div>
        </section>
      </div>
      {error && (
        <p className="history-error" role="alert">
          {error}
        </p>
      )}
      <div className="dialog-actions">
        {hint && <span className="muted history-hint">{hint}</span>}
        <button type="button" className="btn" onClick={onClose}>
          Close
        </button>
        <button type="button" className="btn btn-primary" disabled={disabled} onClick={() => void restore()}>
          {RESTORE_LABEL}
        </button>
      </div>
    </Dialog>
  );
}

function VersionPane({ tab, lines, diff, isMap }: { tab: HistoryTab; lines: TextLine[]; diff: DiffLine[] | null; isMap: boolean }) {
  if (lines.length === 0 && tab === 'version') return <p className="muted">{EMPTY_VERSION}</p>;
  if (tab === 'changes' && diff === null) return <p className="muted">{LOADING}</p>;
  const shown = shownLines(tab, lines, () => diff ?? []);
  return (
    <>
      {tab === 'changes' && <h3 className="history-heading">{changesHeading(shown, isMap)}</h3>}
      {lines.length === 0 && <p className="muted">{EMPTY_VERSION}</p>}
      <ol className="history-lines">
        {shown.map((line, i) => (
          <Line key={i} line={line} />
        ))}
      </ol>
    </>
  );
}

function Line({ line }: { line: DiffLine }) {
  const { mark, prefix, text } = lineParts(line);
  return (
    <li className={`history-line history-${line.op} history-type-${line.type}`}>
      <span className="history-mark" aria-hidden="true">
        {mark}
      </span>
      {prefix && <span className="visually-hidden">{prefix}</span>}
      {line.op === 'del' ? <del>{text}</del> : line.op === 'add' ? <ins>{text}</ins> : <span>{text}</span>}
    </li>
  );
}
