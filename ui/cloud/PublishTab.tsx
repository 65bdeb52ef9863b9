import { useState } from 'react';
import type { AppCore } from '../../app/appCore';
import type { CloudSession } from '../../cloud/cloudSession';
import { api, errorText, part } from '../../cloud/api';
import { publicBase } from '../../cloud/addresses';
import { cleanSlugInput, MIN_SLUG, slugFromTitle } from '../../cloud/slug';
import type { WorkspaceInfo } from '../../cloud/workspaceInfo';
import { toast } from '../../core/shared/toast';
import { CopyField } from './ShareTab';
import { Toggle } from './Toggle';

interface PublishSettings {
  slug: string;
  subpages: boolean;
  indexable: boolean;
  duplicate: boolean;
}

/** The Publish tab: the page's public address and switches, publishing and unpublishing. */
export function PublishTab({ app, cloud, info, pageId }: { app: AppCore; cloud: CloudSession; info: WorkspaceInfo; pageId: string }) {
  const published = info.published.find((p) => p.pageId === pageId) ?? null;
  const manager = cloud.can(pageId, 'full') && info.role !== 'guest';
  const [settings, setSettings] = useState<PublishSettings>(() => ({
    slug: published?.slug ?? slugFromTitle(app.store.getPage(pageId)?.title ?? ''),
    subpages: published?.subpages ?? true,
    indexable: published?.indexable ?? false,
    duplicate: published?.duplicate ?? false,
  }));
  const [busy, setBusy] = useState(false);
  const base = publicBase();
  const path = `/api/workspaces/${part(cloud.workspaceId)}/pages/${part(pageId)}/publish`;

  if (!published && !manager) return <p className="muted">This page isn’t published. People with full access can publish it.</p>;

  const save = async (next: PublishSettings) => {
    setBusy(true);
    try {
      cloud.setInfo(await api('PUT', path, { slug: next.slug, indexable: next.indexable, subpages: next.subpages, duplicate: next.duplicate }));
      void cloud.refresh();
      toast(published ? 'Saved' : 'Published');
    } catch (e) {
      toast(errorText(e, 'Couldn’t publish'));
    }
    setBusy(false);
  };

  const unpublish = async () => {
    setBusy(true);
    try {
      cloud.setInfo(await api('DELETE', path));
      void cloud.refresh();
      toast('Unpublished');
    } catch (e) {
      toast(errorText(e, 'Couldn’t publish'));
    }
    setBusy(false);
  };

  const flip = (key: 'subpages' | 'indexable' | 'duplicate') => (on: boolean) => {
    const next = { ...settings, [key]: on };
    setSettings(next);
    if (published) void save(next);
  };

  const link = published ? `${base}/p/${published.slug}` : null;
  return (
    <div className="publish-tab">
      <h3 className="cloud-heading">{published ? 'Published to the web' : 'Publish to the web'}</h3>
      <p className="muted">{published ? 'Anyone with the link can view it. It updates as you edit.' : 'Anyone with the link will be able to view this page (read-only).'}</p>
      <label className="cloud-field publish-address">
        <span>Address</span>
        <span className="publish-slug">
          <span className="muted">{base.replace(/^[a-z]+:\/\//i, '')}/p/</span>
          <input
            className="field"
            aria-label="Page address"
            value={settings.slug}
            disabled={!manager}
            onChange={(e) => setSettings({ ...settings, slug: cleanSlugInput(e.target.value) })}
            onBlur={() => {
              if (published && settings.slug !== published.slug && settings.slug.length >= MIN_SLUG) void save(settings);
            }}
          />
        </span>
      </label>
      <Toggle label="Include sub-pages" description="pages inside this one are published too" on={settings.subpages} disabled={!manager || busy} onChange={flip('subpages')} />
      <Toggle label="Search engines" description="let search engines list it" on={settings.indexable} disabled={!manager || busy} onChange={flip('indexable')} />
      <Toggle label="Allow duplicating" description="visitors can copy it into their own Tesk" on={settings.duplicate} disabled={!manager || busy} onChange={flip('duplicate')} />
      {link && (
        <>
          <CopyField label="Public link" value={link} copyLabel="Copy public link" done="Link copied" />
          <a className="btn" href={link} target="_blank" rel="noopener noreferrer">
            Open the published page
          </a>
        </>
      )}
      {manager ? (
        <div className="dialog-actions">
          {published ? (
            <button type="button" className="btn" disabled={busy} onClick={() => void unpublish()}>
              Unpublish
            </button>
          ) : (
            <button type="button" className="btn btn-primary" disabled={busy || settings.slug.length < MIN_SLUG} onClick={() => void save(settings)}>
              Publish
            </button>
          )}
        </div>
      ) : (
        published && <p className="muted">Only people with full access can change publishing.</p>
      )}
    </div>
  );
}
