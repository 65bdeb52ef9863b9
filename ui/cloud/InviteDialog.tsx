import './cloud.css';
import { useEffect, useState } from 'react';
import { getAccount, switchWorkspace } from '../../cloud/account';
import { api, errorText, part } from '../../cloud/api';
import { dialogs } from '../../core/shared/dialog';
import { Dialog } from '../common/Dialog';

interface Invitation {
  workspace?: { name?: string };
  invitedBy?: string;
  role?: string;
}

/** How an invitation names the role it gives. */
export function invitedAs(role: string | undefined): string {
  if (role === 'guest') return 'a guest (to one page)';
  if (role === 'admin') return 'an admin';
  return `a ${role ?? 'member'}`;
}

/** Accepting an invitation: checks it, then joins and opens the workspace. */
export function InviteDialog({ token, onClose }: { token: string; onClose: () => void }) {
  const [state, setState] = useState<{ kind: 'loading' } | { kind: 'failed'; message: string } | { kind: 'ready'; invite: Invitation }>({ kind: 'loading' });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    api<Invitation>('GET', `/api/invites/${part(token)}`).then(
      (invite) => {
        if (!live) return;
        // A signed-out visitor creates an account first, carrying the invite, then comes back here.
        if (!LOCAL_ONLY && getAccount().status !== 'signed-in') {
          dialogs.open({ kind: 'account', mode: 'signup', invite: token, then: () => dialogs.open({ kind: 'invite', token }) });
          return;
        }
        setState({ kind: 'ready', invite });
      },
      (e: unknown) => live && setState({ kind: 'failed', message: errorText(e) }),
    );
    return () => {
      live = false;
    };
  }, [token]);

  const join = async () => {
    setBusy(true);
    setError(null);
    try {
      const { workspaceId, pageId } = await api<{ workspaceId: string; pageId?: string }>('POST', `/api/invites/${part(token)}/accept`);
      switchWorkspace(workspaceId, pageId ? `#/page/${encodeURIComponent(pageId)}` : '#/');
    } catch (e) {
      setError(errorText(e));
      setBusy(false);
    }
  };

  return (
    <Dialog label="Invitation" onClose={onClose} className="dialog-small invite-dialog">
      {state.kind === 'loading' && <p className="muted">Checking the invitation…</p>}
      {state.kind === 'failed' && (
        <>
          <h2 className="dialog-title">This invite can’t be used</h2>
          <p className="muted">{state.message}</p>
          <div className="dialog-actions">
            <button type="button" className="btn btn-primary" onClick={onClose}>
              OK
            </button>
          </div>
        </>
      )}
      {state.kind === 'ready' && (
        <>
          <h2 className="dialog-title">Join “{state.invite.workspace?.name ?? ''}”</h2>
          <p>
            {state.invite.invitedBy ?? 'Someone'} invited you as {invitedAs(state.invite.role)}.
          </p>
          {error && (
            <p className="form-error" role="alert">
              {error}
            </p>
          )}
          <div className="dialog-actions">
            <button type="button" className="btn" onClick={onClose}>
              Cancel
            </button>
            <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void join()}>
              {busy ? 'Joining…' : 'Join workspace'}
            </button>
          </div>
        </>
      )}
    </Dialog>
  );
}
