import './cloud.css';
import { useState } from 'react';
import type { CloudSession } from '../../cloud/cloudSession';
import { switchWorkspace } from '../../cloud/account';
import { api, errorText, part } from '../../cloud/api';
import { appUrl } from '../../cloud/addresses';
import { formatBytes } from '../../cloud/workspaceInfo';
import { ROLE_LABELS, WORKSPACE_ROLES, type WorkspaceRole } from '../../core/shared/access';
import { avatarLetter } from '../../core/shared/avatarColour';
import { LOCAL_WORKSPACE } from '../../cloud/storedSession';
import { useStore } from '../../core/react/useStore';
import { toast } from '../../core/shared/toast';
import { ConfirmDialog } from '../dialogs/ConfirmDialog';
import { CopyField } from './ShareTab';
import { copyText } from './clipboard';

/** Settings › Members of a shared workspace: roles, removal, invitations, usage and deletion. */
export function MembersSection({ cloud }: { cloud: CloudSession }) {
  const info = useStore(cloud, (c) => c.info);
  const [inviteRole, setInviteRole] = useState<'member' | 'admin'>('member');
  const [invite, setInvite] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const [busy, setBusy] = useState(false);
  if (!info) return <p className="muted">Connecting…</p>;
  const ws = `/api/workspaces/${part(cloud.workspaceId)}`;
  const manages = info.role === 'owner' || info.role === 'admin';

  const run = async (work: () => Promise<unknown>, after?: () => void) => {
    setBusy(true);
    try {
      await work();
      after?.();
      await cloud.refresh();
    } catch (e) {
      toast(errorText(e));
    }
    setBusy(false);
  };

  const createInvite = () =>
    run(async () => {
      const { token } = await api<{ token: string }>('POST', `${ws}/invites`, { role: inviteRole });
      const link = appUrl(`#/invite/${encodeURIComponent(token)}`);
      setInvite(link);
      await copyText(link, 'Invite link copied');
    });

  return (
    <div className="members-section">
      <h3 className="settings-heading">Members of {info.name}</h3>
      <ul className="members-list">
        {info.members.map((m) => {
          const me = m.userId === cloud.me.id;
          const roles = WORKSPACE_ROLES.filter((r) => r !== 'owner' || info.role === 'owner');
          return (
            <li key={m.userId} className="share-row">
              <span className="share-avatar" aria-hidden="true">
                {avatarLetter(m.name)}
              </span>
              <span className="share-who">
                <span className="share-name">
                  {m.name}
                  {me ? ' (you)' : ''}
                </span>
                {m.email && <span className="muted share-note">{m.email}</span>}
              </span>
              {manages && !me ? (
                <select
                  className="field cloud-select"
                  aria-label={`Role of ${m.name}`}
                  value={m.role}
                  disabled={busy}
                  onChange={(e) => void run(() => api('PATCH', `${ws}/members/${part(m.userId)}`, { role: e.target.value as WorkspaceRole }))}
                >
                  {(roles.includes(m.role) ? roles : [m.role, ...roles]).map((r) => (
                    <option key={r} value={r}>
                      {ROLE_LABELS[r]}
                    </option>
                  ))}
                </select>
              ) : (
                <span className="muted">{ROLE_LABELS[m.role]}</span>
              )}
              {me ? (
                <button type="button" className="btn" disabled={busy} onClick={() => void run(() => api('DELETE', `${ws}/members/${part(m.userId)}`), () => switchWorkspace(LOCAL_WORKSPACE))}>
                  Leave
                </button>
              ) : (
                manages && (
                  <button type="button" className="btn" disabled={busy} onClick={() => void run(() => api('DELETE', `${ws}/members/${part(m.userId)}`))}>
                    Remove
                  </button>
                )
              )}
            </li>
          );
        })}
      </ul>
      {manages && (
        <section>
          <h3 className="settings-heading">Invite people</h3>
          <p className="muted">Anyone with the link can join until it expires (14 days). To give someone just one page, use Share on that page.</p>
          <div className="share-add">
            <select className="field cloud-select" aria-label="Invite as" value={inviteRole} onChange={(e) => setInviteRole(e.target.value as 'member' | 'admin')}>
              <option value="member">as members</option>
              <option value="admin">as admins</option>
            </select>
            <button type="button" className="btn" disabled={busy} onClick={() => void createInvite()}>
              Create invite link
            </button>
          </div>
          {invite && <CopyField label="Invite link" value={invite} copyLabel="Copy invite link" done="Invite link copied" />}
        </section>
      )}
      {info.usage && (
        <p className="muted">
          Files: {formatBytes(info.usage.bytes)} of {formatBytes(info.usage.limit)}
        </p>
      )}
      {info.role === 'owner' && (
        <section>
          <h3 className="settings-heading">Danger zone</h3>
          <button type="button" className="btn btn-danger" onClick={() => setConfirming(true)}>
            Delete workspace
          </button>
        </section>
      )}
      {confirming && (
        <ConfirmDialog
          title={`Delete “${info.name}” for everyone? This can’t be undone.`}
          confirm="Delete workspace"
          danger
          onClose={() => setConfirming(false)}
          onConfirm={() => void run(() => api('DELETE', ws), () => switchWorkspace(LOCAL_WORKSPACE))}
        />
      )}
    </div>
  );
}
