import './cloud.css';
import { Cloud, CloudOff, Share2 } from 'lucide-react';
import type { AppCore } from '../../app/appCore';
import { dialogs } from '../../core/shared/dialog';
import { avatarLetter } from '../../core/shared/avatarColour';
import { useCloud } from './useCloud';

const SHOWN = 5;

export const OFFLINE_TIP = 'Changes are saved on this device and sync when you’re back online.';
const STATUS_TEXT = { online: 'Synced', connecting: 'Connecting…', offline: 'Offline' } as const;

/** The top bar's part in a shared workspace: who else is on the page, the connection, and Share. */
export function PresenceBar({ app, pageId }: { app: AppCore; pageId: string }) {
  const people = useCloud(app, (c) => c?.peopleOn(`page:${pageId}`) ?? [], [pageId]);
  const status = useCloud(app, (c) => c?.status ?? null);
  if (!app.cloud) {
    return (
      <button type="button" className="btn top-share" onClick={() => dialogs.open({ kind: 'share', pageId })}>
        Share
      </button>
    );
  }
  const shown = people.slice(0, SHOWN);
  const more = people.length - shown.length;
  return (
    <>
      {people.length > 0 && (
        <div className="presence" role="group" aria-label={`Also here: ${people.map((p) => p.name).join(', ')}`}>
          {shown.map((p) => (
            <span key={p.id} className="presence-avatar" style={{ background: p.colour }} title={p.name} aria-hidden="true">
              {avatarLetter(p.name)}
            </span>
          ))}
          {more > 0 && (
            <span className="presence-avatar presence-more" aria-hidden="true">
              +{more}
            </span>
          )}
        </div>
      )}
      {status && (
        <span className={`connection-mark ${status}`} title={status === 'offline' ? OFFLINE_TIP : undefined} role="status">
          {status === 'offline' ? <CloudOff size={13} aria-hidden="true" /> : <Cloud size={13} aria-hidden="true" />}
          {STATUS_TEXT[status]}
        </span>
      )}
      <button type="button" className="btn top-share" onClick={() => dialogs.open({ kind: 'share', pageId })}>
        <Share2 size={13} aria-hidden="true" /> Share
      </button>
    </>
  );
}
