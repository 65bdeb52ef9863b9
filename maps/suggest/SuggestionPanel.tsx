import { X } from 'lucide-react';
import { useEffect, useRef } from 'react';
import type { MapSnapshot } from '../types';
import type { Busy } from './suggestions';
import { titleOrUntitled, type Proposal } from './proposal';

interface SuggestionPanelProps {
  proposal: Proposal;
  rejected: ReadonlySet<string>;
  snapshot: MapSnapshot;
  onToggle(key: string): void;
  onDismiss(): void;
  /** Adds the kept rows, or every row with `all`. */
  onAccept(all: boolean): void;
  onUseSummary(): void;
}

interface Row {
  readonly key: string;
  readonly label: string;
}

/** The rows of a proposal: one per proposed idea, then one per link ("A ↔ B · label"). */
export function proposalRows(proposal: Proposal, snapshot: MapSnapshot): Row[] {
  const proposedTitle = new Map(proposal.nodes.map((n) => [n.key, n.title]));
  const end = (e: string) => titleOrUntitled((e.startsWith('p:') ? proposedTitle.get(e.slice(2)) : snapshot.nodes.get(e)?.title) ?? '');
  return [
    ...proposal.nodes.map((n) => ({ key: n.key, label: titleOrUntitled(n.title) })),
    ...proposal.links.map((l) => ({ key: l.key, label: `${end(l.source)} ↔ ${end(l.target)}${l.label ? ` · ${l.label}` : ''}` })),
  ];
}

/** Brings the panel into the window when it opens: the map can sit lower than the window's fold. */
function useShown<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  useEffect(() => {
    // Newer engines return a promise here, which must not become the effect's cleanup.
    void ref.current?.scrollIntoView?.({ block: 'nearest' });
  }, []);
  return ref;
}

/** "AI suggestions", at the bottom of the map: the proposal's rows to keep or reject, or a summary. */
export function SuggestionPanel({ proposal, rejected, snapshot, onToggle, onDismiss, onAccept, onUseSummary }: SuggestionPanelProps) {
  const rows = proposal.summary ? [] : proposalRows(proposal, snapshot);
  const kept = rows.filter((r) => !rejected.has(r.key)).length;
  const ref = useShown<HTMLElement>();
  return (
    <section ref={ref} className="map-suggestions" role="region" aria-label="AI suggestions">
      <header className="map-suggestions-head">
        <h2>{proposal.title}</h2>
        {!proposal.summary && (
          <span className="map-suggestions-count">
            {kept} of {rows.length} selected
          </span>
        )}
        <button type="button" className="map-tool" aria-label="Dismiss suggestions" title="Dismiss suggestions" onClick={onDismiss}>
          <X size={15} />
        </button>
      </header>
      <p className="map-suggestions-note">{proposal.note}</p>
      {proposal.summary ? (
        <>
          <p className="map-suggestions-summary">{proposal.summary.text}</p>
          <div className="map-dialog-buttons">
            <button type="button" onClick={onDismiss}>
              Close
            </button>
            <button type="button" className="is-primary" onClick={onUseSummary}>
              Use as description
            </button>
          </div>
        </>
      ) : (
        <>
          <ul className="map-suggestions-rows">
            {rows.map((r) => {
              const off = rejected.has(r.key);
              return (
                <li key={r.key} className={off ? 'is-rejected' : undefined}>
                  <span className="map-suggestions-label">{r.label}</span>
                  <button type="button" aria-label={`${off ? 'Keep' : 'Reject'} ${r.label}`} onClick={() => onToggle(r.key)}>
                    {off ? 'Keep' : 'Reject'}
                  </button>
                </li>
              );
            })}
          </ul>
          <div className="map-dialog-buttons">
            <button type="button" onClick={onDismiss}>
              Reject all
            </button>
            {kept > 0 && kept < rows.length && (
              <button type="button" className="is-primary" onClick={() => onAccept(false)}>
                Add {kept} selected
              </button>
            )}
            <button type="button" className={kept === rows.length ? 'is-primary' : undefined} onClick={() => onAccept(true)}>
              Accept all
            </button>
          </div>
        </>
      )}
    </section>
  );
}

/** While a request runs: what it is doing, how far a long PDF has got, and Cancel. */
export function SuggestionBusy({ busy, onCancel }: { busy: Busy; onCancel(): void }) {
  const pages = busy.total ? ` — page ${busy.done ?? 0} of ${busy.total}` : '';
  const ref = useShown<HTMLElement>();
  return (
    <section ref={ref} className="map-suggestions is-busy" role="region" aria-label="AI suggestions" aria-busy="true">
      <p role="status">
        {busy.label}
        {pages}
      </p>
      {busy.total !== undefined && <progress max={busy.total} value={busy.done ?? 0} aria-label="Pages read" />}
      <div className="map-dialog-buttons">
        <button type="button" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </section>
  );
}
