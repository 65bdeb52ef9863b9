import { useState } from 'react';
import type { AppCore } from '../../app/appCore';
import type { CloudSession } from '../../cloud/cloudSession';
import { api, errorText, part } from '../../cloud/api';
import { appUrl } from '../../cloud/addresses';
import { inheritedLabel, shareModel } from '../../cloud/sharing';
import type { WorkspaceInfo } from '../../cloud/workspaceInfo';
import { ACCESS_LABELS, ROLE_LABELS, type AccessLevel } from '../../core/shared/access';
import { avatarLetter } from '../../core/shared/avatarColour';
import { toast } from '../../core/shared/toast';
import { displayTitle } from '../shell/windowTitle';
import { copyText } from './clipboard';
import { LevelSelect } from './LevelSelect';

/** The Share tab: the members' access, each person's, adding someone, and guest invitations. */
export function ShareTab({ app, cloud, info, pageId }: { app: AppCore; cloud: CloudSession; info: WorkspaceInfo; pageId: string }) {
  const manager = cloud.can(pageId, 'full');
  const model = shareModel(info, pageId, (id) => app.store.getPage(id)?.parentId ?? null);
  const titleOf = (id: string) => displayTitle(app.store.getPage(id)?.title ?? '');
  const [person, setPerson] = useState('');
  const [theirs, setTheirs] = useState<AccessLevel>('edit');
  const [guestLevel, setGuestLevel] = useState<AccessLevel>('comment');
  const [invite, setInvite] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  const change = async (principal: 'user' | 'members', userId: string | null, level: AccessLevel | null) => {
    setBusy(true);
    try {
      cloud.setInfo(await api('PUT', `/api/workspaces/${part(cloud.workspaceId)}/pages/${part(pageId)}/access`, { principal, userId, level }));
      void cloud.refresh();
    } catch (e) {
      toast(errorText(e, 'Couldn’t change access'));
    }
    setBusy(false);
  };

  const createInvite = async () => {
    setBusy(true);
    try {
      const { token } = await api<{ token: string }>('POST', `/api/workspaces/${part(cloud.workspaceId)}/invites`, { role: 'guest', pageId, level: guestLevel });
      const link = appUrl(`#/invite/${encodeURIComponent(token)}`);
      setInvite(link);
      await copyText(link, 'Invite link copied');
    } catch {
      toast('Couldn’t create the invite');
    }
    setBusy(false);
  };

  return (
    <div className="share-tab">
      {info.role !== 'guest' && (
        <div className="share-row">
          <span className="share-avatar" aria-hidden="true">
            ∗
          </span>
          <span className="share-who">
            <span className="share-name">Everyone in {info.name}</span>
            <span className="muted share-note">
              Owners and admins always have full access
              {model.membersInherited ? ` (from ${titleOf(model.membersInherited.fromPageId)})` : ''}
            </span>
          </span>
          <LevelSelect
            label="Access for members"
            value={model.membersOwn}
            inherit={inheritedLabel(model.membersInherited, titleOf, 'Full access (default)')}
            disabled={!manager || busy}
            onChange={(level) => void change('members', null, level)}
          />
        </div>
      )}
      {model.rows.map(({ member, own, inherited }) => (
        <div className="share-row" key={member.userId}>
          <span className="share-avatar" aria-hidden="true">
            {avatarLetter(member.name)}
          </span>
          <span className="share-who">
            <span className="share-name">{member.name}</span>
            <span className="muted share-note">
              {ROLE_LABELS[member.role]}
              {inherited ? ` · ${inheritedLabel(inherited, titleOf, '')}` : ''}
            </span>
          </span>
          <LevelSelect
            label={`Access for ${member.name}`}
            value={own}
            inherit={inheritedLabel(inherited, titleOf, 'No access')}
            disabled={!manager || busy || member.userId === cloud.me.id}
            onChange={(level) => void change('user', member.userId, level)}
          />
        </div>
      ))}
      {manager && model.addable.length > 0 && (
        <div className="share-add">
          <select className="field cloud-select" aria-label="Give someone in the workspace different access…" value={person} onChange={(e) => setPerson(e.target.value)}>
            <option value="">Give someone in the workspace different access…</option>
            {model.addable.map((m) => (
              <option key={m.userId} value={m.userId}>
                {m.name}
              </option>
            ))}
          </select>
          <LevelSelect label="Their access" value={theirs} onChange={(l) => l && setTheirs(l)} />
          <button type="button" className="btn" disabled={!person || busy} onClick={() => void change('user', person, theirs).then(() => setPerson(''))}>
            Add
          </button>
        </div>
      )}
      {manager && (
        <section className="share-invite">
          <h3 className="cloud-heading">Invite a guest</h3>
          <p className="muted">Guests only see this page and the pages inside it. The link works once, for 14 days.</p>
          <div className="share-add">
            <LevelSelect label="Guest access" value={guestLevel} withoutNone onChange={(l) => l && setGuestLevel(l)} />
            <button type="button" className="btn" disabled={busy} onClick={() => void createInvite()}>
              Create invite link
            </button>
          </div>
          {invite && <CopyField label="Invite link" value={invite} copyLabel="Copy invite link" done="Invite link copied" />}
        </section>
      )}
      {!manager && <p className="muted">You can see who has access. People with full access can change it.</p>}
      <p className="muted share-yours">Your access: {ACCESS_LABELS[cloud.level(pageId)]}.</p>
    </div>
  );
}

/** A read-only address with its copy button. */
export function CopyField({ label, value, copyLabel, done }: { label: string; value: string; copyLabel: string; done: string }) {
  return (
    <div className="share-add">
      <input className="field" readOnly aria-label={label} value={value} onFocus={(e) => e.currentTarget.select()} />
      <button type="button" className="btn" onClick={() => void copyText(value, done)}>
        {copyLabel}
      </button>
    </div>
  );
}
