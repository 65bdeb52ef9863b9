import { useState } from 'react';
import type { AppCore } from '../../app/appCore';
import { deleteAccount, logOut, updateAccount } from '../../cloud/account';
import { useAccount } from '../../cloud/useAccount';
import { errorText } from '../../cloud/api';
import { dialogs } from '../../core/shared/dialog';
import { useStore } from '../../core/react/useStore';
import { toast } from '../../core/shared/toast';
import type { CloudSession } from '../../cloud/cloudSession';
import { SettingRow } from '../settings/controls';

/** Settings › Account in server mode: the account's name, the workspace's name, logging out and deleting the account. */
export function CloudAccountSection({ app }: { app: AppCore }) {
  const account = useAccount();
  const [name, setName] = useState<string | null>(null);
  const [password, setPassword] = useState('');
  const [error, setError] = useState<string | null>(null);
  return (
    <>
      {account.status === 'signed-in' && account.user ? (
        <>
          <SettingRow name="Your name" description={account.user.email}>
            {(ids) => (
              <input
                className="field"
                aria-labelledby={ids.label}
                value={name ?? account.user!.name}
                onChange={(e) => setName(e.target.value)}
                onBlur={() => {
                  const next = name?.trim();
                  setName(null);
                  if (next && next !== account.user?.name) updateAccount({ name: next }).catch((e: unknown) => toast(errorText(e)));
                }}
              />
            )}
          </SettingRow>
          <SettingRow name="Log out">
            {() => (
              <button type="button" className="btn" onClick={() => void logOut()}>
                Log out
              </button>
            )}
          </SettingRow>
          <SettingRow name="Delete account" description="Type your password to delete your account for good.">
            {(ids) => (
              <form
                className="share-add"
                onSubmit={(e) => {
                  e.preventDefault();
                  setError(null);
                  deleteAccount(password).catch((err: unknown) => setError(errorText(err)));
                }}
              >
                <input className="field" type="password" aria-labelledby={ids.label} value={password} onChange={(e) => setPassword(e.target.value)} />
                <button type="submit" className="btn btn-danger" disabled={!password}>
                  Delete account
                </button>
              </form>
            )}
          </SettingRow>
          {error && <p className="form-error">{error}</p>}
        </>
      ) : (
        account.status === 'signed-out' && (
          <SettingRow name="Account">
            {() => (
              <button type="button" className="btn" onClick={() => dialogs.open({ kind: 'account', mode: 'login' })}>
                Log in or create an account
              </button>
            )}
          </SettingRow>
        )
      )}
      {app.cloud && <SharedWorkspaceName cloud={app.cloud} />}
    </>
  );
}

/** The name of a shared workspace: owners and admins change it, sent when the field is left. */
function SharedWorkspaceName({ cloud }: { cloud: CloudSession }) {
  const info = useStore(cloud, (c) => c.info);
  const [draft, setDraft] = useState<string | null>(null);
  const manages = info?.role === 'owner' || info?.role === 'admin';
  return (
    <>
      <h3 className="settings-heading">Workspace</h3>
      <SettingRow name="Name" description={manages ? undefined : 'Only owners and admins can rename a shared workspace.'}>
        {(ids) => (
          <input
            className="field"
            aria-labelledby={ids.label}
            disabled={!manages}
            value={draft ?? info?.name ?? ''}
            onChange={(e) => setDraft(e.target.value)}
            onBlur={() => {
              const next = draft?.trim();
              setDraft(null);
              if (next && next !== info?.name) void cloud.rename(next);
            }}
          />
        )}
      </SettingRow>
    </>
  );
}
