import { ArrowDown, ArrowUp, Copy, Eye, EyeOff, Lock, Pencil, Star, Trash2 } from 'lucide-react';
import { useState } from 'react';
import type { DatabaseStore } from '../model/store';
import type { Database, GroupGranularity, View, ViewPatch } from '../model/types';
import { AutomationsTab } from './AutomationsTab';
import { Choice, IconButton, Switch } from './controls';
import { hiddenGroupsText } from './shellText';
import { templateTitle } from './templateMenu';
import { ViewLayoutTab } from './ViewLayoutTab';
import {
  groupChoices, groupSpecFor, hiddenProperties, hideVisible, isDateLike, moveVisible, offersBucket, showAllVisible, shownProperties, showVisible,
  type TabProps,
} from './viewSettings';

export type SettingsTab = 'layout' | 'properties' | 'group' | 'templates' | 'automations';

interface ViewSettingsProps {
  store: DatabaseStore;
  database: Database;
  view: View;
  editable: boolean;
  initialTab?: SettingsTab;
  openPage(pageId: string): void;
}

const TAB_LABELS: Record<SettingsTab, string> = {
  layout: 'Layout',
  properties: 'Properties',
  group: 'Group',
  templates: 'Templates',
  automations: 'Automations',
};

/** The tabbed settings of one view. */
export function ViewSettings({ store, database, view, editable, initialTab = 'layout', openPage }: ViewSettingsProps) {
  const tabs: SettingsTab[] = ['layout', 'properties', ...(view.type === 'chart' || view.type === 'calendar' ? [] : ['group' as const]), 'templates', 'automations'];
  const [tab, setTab] = useState<SettingsTab>(initialTab);
  const current = tabs.includes(tab) ? tab : 'layout';
  const patch = (p: ViewPatch) => store.updateView(database.id, view.id, p);
  const props = { store, database, view, editable, patch, openPage };
  return (
    <div className="db-settings">
      <div role="tablist" aria-label="View settings" className="db-settings-tabs">
        {tabs.map((t) => (
          <button key={t} type="button" role="tab" aria-selected={t === current} className={`db-settings-tab${t === current ? ' active' : ''}`} onClick={() => setTab(t)}>
            {TAB_LABELS[t]}
          </button>
        ))}
      </div>
      <div role="tabpanel" aria-label={TAB_LABELS[current]} className="db-settings-body">
        {current === 'layout' && <ViewLayoutTab {...props} />}
        {current === 'properties' && <PropertiesTab {...props} />}
        {current === 'group' && <GroupTab {...props} />}
        {current === 'templates' && <TemplatesTab {...props} />}
        {current === 'automations' && <AutomationsTab store={store} database={database} editable={editable} />}
      </div>
    </div>
  );
}

function PropertiesTab({ database, view, editable, patch }: TabProps) {
  const shown = shownProperties(database, view);
  const hidden = hiddenProperties(database, view);
  const title = database.properties.find((p) => p.type === 'title');
  return (
    <div className="db-settings-properties">
      <div className="db-menu-heading">
        {view.type === 'table' ? 'Shown in table' : 'Shown in view'}
        <button type="button" className="btn btn-small" disabled={!editable || shown.length === 0} onClick={() => patch({ visible: [] })}>
          Hide all
        </button>
      </div>
      <ul className="db-prop-lines">
        {title && (
          <li className="db-prop-line locked">
            <Lock size={12} aria-hidden="true" /> {title.name}
          </li>
        )}
        {shown.map((p, i) => (
          <li key={p.id} className="db-prop-line">
            <span className="db-prop-name">{p.name}</span>
            <IconButton label={`Move ${p.name} up`} disabled={!editable || i === 0} onClick={() => patch({ visible: moveVisible(database, view, p.id, -1) })}>
              <ArrowUp size={12} aria-hidden="true" />
            </IconButton>
            <IconButton label={`Move ${p.name} down`} disabled={!editable || i === shown.length - 1} onClick={() => patch({ visible: moveVisible(database, view, p.id, 1) })}>
              <ArrowDown size={12} aria-hidden="true" />
            </IconButton>
            <IconButton label={`Hide ${p.name}`} disabled={!editable} onClick={() => patch({ visible: hideVisible(database, view, p.id) })}>
              <EyeOff size={12} aria-hidden="true" />
            </IconButton>
          </li>
        ))}
      </ul>
      {hidden.length > 0 && (
        <>
          <div className="db-menu-heading">
            Hidden
            <button type="button" className="btn btn-small" disabled={!editable} onClick={() => patch({ visible: showAllVisible(database, view) })}>
              Show all
            </button>
          </div>
          <ul className="db-prop-lines">
            {hidden.map((p) => (
              <li key={p.id} className="db-prop-line">
                <span className="db-prop-name">{p.name}</span>
                <IconButton label={`Show ${p.name}`} disabled={!editable} onClick={() => patch({ visible: showVisible(database, view, p.id) })}>
                  <Eye size={12} aria-hidden="true" />
                </IconButton>
              </li>
            ))}
          </ul>
        </>
      )}
    </div>
  );
}

function GroupTab({ database, view, editable, patch }: TabProps) {
  const d = !editable;
  const spec = view.groupBy;
  const property = spec ? database.properties.find((p) => p.id === spec.propertyId) : undefined;
  const setSpec = (p: Partial<NonNullable<View['groupBy']>>) => spec && patch({ groupBy: { ...spec, ...p } });
  return (
    <div className="db-settings-group">
      <Choice
        label="Group by"
        value={spec?.propertyId ?? ''}
        disabled={d}
        choices={[...(view.type === 'board' ? [] : [['', 'None'] as const]), ...groupChoices(database).map((p) => [p.id, p.name] as const)]}
        onChange={(v) => patch({ groupBy: v ? groupSpecFor(v) : null, ...(v ? {} : { subGroupBy: null }) })}
      />
      {spec && (view.type === 'board' || view.type === 'table' || view.type === 'list') && (
        <Choice
          label="Sub-group by"
          value={view.subGroupBy?.propertyId ?? ''}
          disabled={d}
          choices={[['', 'None'], ...groupChoices(database, spec.propertyId).map((p) => [p.id, p.name] as const)]}
          onChange={(v) => patch({ subGroupBy: v ? groupSpecFor(v) : null })}
        />
      )}
      {spec && property && isDateLike(property) && (
        <Choice
          label="Date by"
          value={spec.granularity ?? 'month'}
          disabled={d}
          choices={[['relative', 'Relative'], ['day', 'Day'], ['week', 'Week'], ['month', 'Month'], ['year', 'Year']]}
          onChange={(v) => setSpec({ granularity: v as GroupGranularity })}
        />
      )}
      {spec && property && offersBucket(database, property) && (
        <label className="db-field">
          <span>Bucket size</span>
          <input
            type="number"
            min={0}
            defaultValue={spec.bucket ?? 0}
            disabled={d}
            onBlur={(e) => {
              const n = Number(e.target.value);
              if (Number.isFinite(n) && n >= 0) setSpec({ bucket: n });
            }}
          />
        </label>
      )}
      {spec && (
        <>
          <Choice
            label="Sort groups"
            value={spec.sort ?? 'manual'}
            disabled={d}
            choices={[['manual', 'Manual'], ['asc', 'Alphabetical'], ['desc', 'Reverse alphabetical']]}
            onChange={(v) => setSpec({ sort: v as 'manual' | 'asc' | 'desc' })}
          />
          <Switch label="Hide empty groups" checked={spec.hideEmptyGroups === true} disabled={d} onChange={(on) => setSpec({ hideEmptyGroups: on })} />
          {spec.hidden.length > 0 && (
            <p className="db-panel-note">
              {hiddenGroupsText(spec.hidden.length)}{' '}
              <button type="button" className="btn btn-small" disabled={d} onClick={() => setSpec({ hidden: [] })}>
                Show all
              </button>
            </p>
          )}
        </>
      )}
    </div>
  );
}

function TemplatesTab({ store, database, view, editable, openPage }: TabProps) {
  const templates = store.templates(database.id);
  const d = !editable;
  return (
    <div className="db-settings-templates">
      <p className="db-panel-note">Templates fill in properties and page content for new pages. The default is used by “New”.</p>
      <ul className="db-prop-lines">
        <li className="db-prop-line">
          <span className="db-prop-name">Empty page</span>
          {view.defaultTemplateId === null ? (
            <span className="db-panel-note">Default</span>
          ) : (
            <button type="button" className="btn btn-small" disabled={d} onClick={() => store.setDefaultTemplate(database.id, null)}>
              Set as default
            </button>
          )}
        </li>
        {templates.map((t) => {
          const name = t.title || 'template';
          const isDefault = view.defaultTemplateId === t.id;
          return (
            <li key={t.id} className="db-prop-line">
              <span aria-hidden="true">{t.icon ?? '📄'}</span>
              <span className="db-prop-name">{templateTitle(t.title)}</span>
              <IconButton label={`Make ${name} the default`} disabled={d} onClick={() => store.setDefaultTemplate(database.id, isDefault ? null : t.id)}>
                <Star size={12} aria-hidden="true" fill={isDefault ? 'currentColor' : 'none'} />
              </IconButton>
              <IconButton label={`Edit ${name}`} onClick={() => openPage(t.id)}>
                <Pencil size={12} aria-hidden="true" />
              </IconButton>
              <IconButton label={`Duplicate ${name}`} disabled={d} onClick={() => store.duplicateTemplate(t.id)}>
                <Copy size={12} aria-hidden="true" />
              </IconButton>
              <IconButton label={`Delete ${name}`} disabled={d} onClick={() => store.deleteTemplate(t.id)}>
                <Trash2 size={12} aria-hidden="true" />
              </IconButton>
            </li>
          );
        })}
      </ul>
      <button type="button" className="btn btn-small" disabled={d} onClick={() => openPage(store.createTemplate(database.id))}>
        New template
      </button>
    </div>
  );
}
