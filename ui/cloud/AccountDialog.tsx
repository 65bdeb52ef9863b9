import './cloud.css';
import { useState } from 'react';
import { logIn, signUp } from '../../cloud/account';
import { errorText } from '../../cloud/api';
import { toast } from '../../core/shared/toast';
import { Dialog } from '../common/Dialog';

export const SIGNED_IN = 'Signed in. Create or join a workspace from the workspace menu.';

/** "Log in" or "Create an account"; `then` runs after success instead of the plain closing message. */
export function AccountDialog({ mode: initial, then, invite, onClose }: { mode: 'login' | 'signup'; then?: () => void; invite?: string | null; onClose: () => void }) {
  const [mode, setMode] = useState(initial);
  const [name, setName] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const signup = mode === 'signup';

  const submit = async () => {
    setBusy(true);
    setError(null);
    try {
      if (signup) await signUp(email.trim(), name.trim() || email.trim().split('@')[0], password, invite ?? null);
      else await logIn(email.trim(), password);
    } catch (e) {
      setError(errorText(e));
      setBusy(false);
      return;
    }
    setBusy(false);
    if (then) then();
    else {
      onClose();
      toast(SIGNED_IN);
    }
  };

  const label = signup ? 'Create an account' : 'Log in';
  return (
    <Dialog label={label} onClose={onClose} className="dialog-small account-dialog" initialFocus="input">
      <h2 className="dialog-title">{signup ? 'Create your Tesk account' : 'Log in to Tesk'}</h2>
      <p className="muted">An account lets you share workspaces and use them on several devices. Pages on this device stay here unless you move them.</p>
      <form
        className="cloud-form"
        onSubmit={(e) => {
          e.preventDefault();
          void submit();
        }}
      >
        {signup && (
          <label className="cloud-field">
            <span>Name</span>
            <input className="field" value={name} autoComplete="name" onChange={(e) => setName(e.target.value)} />
          </label>
        )}
        <label className="cloud-field">
          <span>Email</span>
          <input className="field" type="email" required value={email} autoComplete="email" onChange={(e) => setEmail(e.target.value)} />
        </label>
        <label className="cloud-field">
          <span>Password</span>
          <input
            className="field"
            type="password"
            required
            minLength={signup ? 10 : undefined}
            value={password}
            autoComplete={signup ? 'new-password' : 'current-password'}
            aria-describedby={signup ? 'password-hint' : undefined}
            onChange={(e) => setPassword(e.target.value)}
          />
          {signup && (
            <span id="password-hint" className="muted cloud-hint">
              At least 10 characters.
            </span>
          )}
        </label>
        {error && (
          <p className="form-error" role="alert">
            {error}
          </p>
        )}
        <div className="dialog-actions cloud-actions">
          <button
            type="button"
            className="btn btn-link"
            onClick={() => {
              setMode(signup ? 'login' : 'signup');
              setError(null);
            }}
          >
            {signup ? 'Already have an account? Log in' : 'New here? Create an account'}
          </button>
          <button type="submit" className="btn btn-primary" disabled={busy}>
            {busy ? 'Please wait…' : signup ? 'Create account' : 'Log in'}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
