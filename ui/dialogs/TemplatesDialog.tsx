import { Check } from 'lucide-react';
import { useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { toast } from '../../core/shared/toast';
import { BUILT_IN_TEMPLATES } from '../../exchange/templates/catalogue';
import {
  ADDING,
  applyTemplate,
  DELETE_TEMPLATE,
  failureText,
  firstChoice,
  sameChoice,
  TEMPLATE_DELETED,
  templateGroups,
  templatePreview,
  USE_TEMPLATE,
  WHAT_YOU_GET,
  type TemplateChoice,
  type TemplateListItem,
} from '../../exchange/templates/dialogModel';
import { useApp } from '../app/context';
import { Dialog } from '../common/Dialog';
import { useNow } from '../common/useNow';
import { useStore } from '../../core/react/useStore';
import { PageIcon } from '../sidebar/PageTree';
import './templatesDialog.css';

function ItemIcon({ item }: { item: TemplateListItem }) {
  if (item.page) return <PageIcon page={item.page} />;
  return (
    <span className="page-emoji" aria-hidden="true">
      {item.icon}
    </span>
  );
}

/** Templates: the built-in catalogue and the workspace's own templates, a preview, and making pages from one. */
export function TemplatesDialog({ parentId, onClose }: { parentId: string | null; onClose: () => void }) {
  const app = useApp();
  const now = useNow(30_000);
  const mine = useStore(app.store, () => app.workspaceTemplates());
  const [choice, setChoice] = useState<TemplateChoice | null>(() => firstChoice(BUILT_IN_TEMPLATES));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const groups = templateGroups(BUILT_IN_TEMPLATES, mine);
  const preview = templatePreview(choice, BUILT_IN_TEMPLATES, mine, now);

  const use = async () => {
    if (!choice || busy) return;
    setBusy(true);
    setError(null);
    try {
      const { pageId, message } = await applyTemplate(app, choice, parentId, BUILT_IN_TEMPLATES);
      onClose();
      navigate(pageAddress(pageId));
      toast(message);
    } catch (e) {
      const text = failureText(e);
      setError(text);
      toast(text);
      setBusy(false);
    }
  };

  const remove = async (id: string) => {
    try {
      await app.purge([id]);
      toast(TEMPLATE_DELETED);
      setChoice(firstChoice(BUILT_IN_TEMPLATES));
    } catch (e) {
      toast(e instanceof Error && e.message ? e.message : "Couldn't delete the template");
    }
  };

  return (
    <Dialog label="Templates" onClose={onClose} className="templates-dialog">
      <div className="templates-body">
        <nav className="templates-list" aria-label="Templates">
          {groups.map((group) => (
            <section key={group.title} className="templates-group">
              <h3 className="templates-group-title">{group.title}</h3>
              {group.note !== null && <p className="templates-note">{group.note}</p>}
              <ul>
                {group.items.map((item) => (
                  <li key={`${item.choice.kind}:${item.choice.id}`}>
                    <button
                      type="button"
                      className="templates-item"
                      aria-pressed={sameChoice(item.choice, choice)}
                      onClick={() => {
                        setChoice(item.choice);
                        setError(null);
                      }}
                    >
                      <span className="tree-icon">
                        <ItemIcon item={item} />
                      </span>
                      <span className="templates-item-label">{item.label}</span>
                    </button>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </nav>
        <section className="templates-preview" aria-label="Preview" aria-live="polite">
          {preview?.kind === 'builtIn' && (
            <>
              <div className="templates-preview-icon" aria-hidden="true">
                {preview.icon}
              </div>
              <h2 className="templates-preview-title">{preview.title}</h2>
              <p className="templates-description">{preview.description}</p>
              <h3 className="templates-includes-title">{WHAT_YOU_GET}</h3>
              <ul className="templates-includes">
                {preview.includes.map((line) => (
                  <li key={line}>
                    <Check size={14} aria-hidden="true" className="templates-check" />
                    {line}
                  </li>
                ))}
              </ul>
            </>
          )}
          {preview?.kind === 'workspace' && (
            <>
              <div className="templates-preview-icon" aria-hidden="true">
                <PageIcon page={preview.page} size={32} />
              </div>
              <h2 className="templates-preview-title">{preview.title}</h2>
              <p className="templates-description">{preview.text}</p>
              <button type="button" className="btn btn-small btn-danger" disabled={busy} onClick={() => void remove(preview.page.id)}>
                {DELETE_TEMPLATE}
              </button>
            </>
          )}
          {error !== null && (
            <p className="templates-error" role="alert">
              {error}
            </p>
          )}
        </section>
      </div>
      <div className="dialog-actions templates-actions">
        <button type="button" className="btn" onClick={onClose}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" disabled={busy || preview === null} onClick={() => void use()}>
          {busy ? ADDING : USE_TEMPLATE}
        </button>
      </div>
    </Dialog>
  );
}
