import './cloud.css';
import { useState } from 'react';
import type { AppCore } from '../../app/appCore';
import type { CloudSession } from '../../cloud/cloudSession';
import { appUrl } from '../../cloud/addresses';
import { dialogs } from '../../core/shared/dialog';
import { useStore } from '../../core/react/useStore';
import { Dialog } from '../common/Dialog';
import { displayTitle } from '../shell/windowTitle';
import { copyText } from './clipboard';
import { PublishTab } from './PublishTab';
import { ShareTab } from './ShareTab';

/** "Share": who has access to a page and its publishing; in the local workspace, the way to a shared one. */
export function ShareDialog({ app, pageId, tab, onClose }: { app: AppCore; pageId: string; tab?: string; onClose: () => void }) {
  const cloud = app.cloud;
  if (!cloud) {
    return (
      <Dialog label="Share" onClose={onClose} className="dialog-small share-dialog">
        <h2 className="dialog-title">This workspace is only on this device</h2>
        <p className="muted">To share pages, invite people or publish to the web, move it to a shared workspace. You can copy everything across.</p>
        <div className="dialog-actions">
          <button type="button" className="btn btn-primary" onClick={() => dialogs.open({ kind: 'newWorkspace' })}>
            New shared workspace…
          </button>
        </div>
      </Dialog>
    );
  }
  return <SharedShareDialog app={app} cloud={cloud} pageId={pageId} tab={tab} onClose={onClose} />;
}

function SharedShareDialog({ app, cloud, pageId, tab, onClose }: { app: AppCore; cloud: CloudSession; pageId: string; tab?: string; onClose: () => void }) {
  const [current, setCurrent] = useState(tab === 'publish' ? 'publish' : 'share');
  const info = useStore(cloud, (c) => c.info);
  const title = useStore(app.store, (s) => s.getPage(pageId)?.title ?? '', [pageId]);
  const label = `Share “${displayTitle(title)}”`;
  const link = `${appUrl('').replace(/#.*$/, '')}?workspace=${encodeURIComponent(cloud.workspaceId)}#/page/${encodeURIComponent(pageId)}`;
  return (
    <Dialog label={label} title={label} onClose={onClose} className="share-dialog">
      <div className="cloud-tabs" role="tablist">
        {(['share', 'publish'] as const).map((id) => (
          <button key={id} type="button" role="tab" aria-selected={current === id} className={`cloud-tab${current === id ? ' active' : ''}`} onClick={() => setCurrent(id)}>
            {id === 'share' ? 'Share' : 'Publish'}
          </button>
        ))}
      </div>
      <div className="cloud-tab-body" role="tabpanel">
        {!info ? <p className="muted">Connecting…</p> : current === 'share' ? <ShareTab app={app} cloud={cloud} info={info} pageId={pageId} /> : <PublishTab app={app} cloud={cloud} info={info} pageId={pageId} />}
      </div>
      <div className="dialog-actions cloud-foot">
        <button type="button" className="btn" onClick={() => void copyText(link, 'Link copied')}>
          Copy link (for people with access)
        </button>
      </div>
    </Dialog>
  );
}
