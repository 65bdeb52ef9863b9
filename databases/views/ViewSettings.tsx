import { ArrowDown, ArrowUp, Copy, Eye, EyeOff, Lock, Pencil, Star, Trash2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import type { DatabaseStore } from '../model/store';
import {
  viewTypeLabels, viewTypes, type ChartSpec, type Database, type GroupGranularity, type TimelineScale, type View, type ViewPatch, type ViewType,
} from '../model/types';
import { ViewIcon } from './icons';
import { hiddenGroupsText } from './shellText';
import { templateTitle } from './templateMenu';
import {
  boardGroupChoices, boardGroupSpecFor, dateProperties, groupChoices, groupSpecFor, hiddenProperties, hideVisible, isDateLike,
  measurableProperties, moveVisible, offersBucket, showAllVisible, shownDateProperty, shownProperties, showVisible,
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
        {current === 'layout' && <LayoutTab {...props} />}
        {current === 'properties' && <PropertiesTab {...props} />}
        {current === 'group' && <GroupTab {...props} />}
        {current === 'templates' && <TemplatesTab {...props} />}
        {current === 'automations' && <p className="db-panel-note">Automations aren’t available in this version yet.</p>}
      </div>
    </div>
  );
}

interface TabProps {
  store: DatabaseStore;
  database: Database;
  view: View;
  editable: boolean;
  patch(p: ViewPatch): void;
  openPage(pageId: string): void;
}

function Choice({ label, value, choices, onChange, disabled }: { label: string; value: string; choices: readonly (readonly [string, string])[]; onChange(v: string): void; disabled?: boolean }) {
  return (
    <label className="db-field">
      <span>{label}</span>
      <select value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)}>
        {choices.map(([v, l]) => (
          <option key={v} value={v}>
            {l}
          </option>
        ))}
      </select>
    </label>
  );
}

function Switch({ label, checked, onChange, disabled }: { label: string; checked: boolean; onChange(on: boolean): void; disabled?: boolean }) {
  return (
    <label className="db-switch">
      <input type="checkbox" role="switch" checked={checked} disabled={disabled} onChange={(e) => onChange(e.target.checked)} />
      <span>{label}</span>
    </label>
  );
}

function LayoutTab({ store, database, view, editable, patch }: TabProps) {
  const d = !editable;
  const files = database.properties.filter((p) => p.type === 'files');
  const dates = dateProperties(database);
  const chart: ChartSpec = view.chart ?? { kind: 'bar', xProperty: null, y: { fn: 'count' }, sort: 'manual', showLegend: true, showLabels: false, color: 'auto' };
  const setChart = (p: Partial<ChartSpec>) => patch({ chart: { ...chart, ...p } });
  const measures = measurableProperties(database);
  const yValue = chart.y.fn === 'count' ? 'count' : `${chart.y.fn}:${chart.y.propertyId}`;
  const sections: ReactNode[] = [];
  if (view.type === 'table') {
    sections.push(
      <Switch key="wrap" label="Wrap all text" checked={view.wrap} disabled={d} onChange={(on) => patch({ wrap: on })} />,
      <Switch key="freeze" label="Freeze the first column" checked={view.freezeFirst} disabled={d} onChange={(on) => patch({ freezeFirst: on })} />,
    );
  }
  if (view.type === 'board' || view.type === 'gallery') {
    sections.push(
      <Choice
        key="preview"
        label="Card preview"
        value={view.cardPreview}
        disabled={d}
        choices={[['none', 'None'], ['cover', 'Page cover'], ...(files.length > 0 ? [['files', 'Files & media'] as const] : [])]}
        onChange={(v) =>
          patch(v === 'files' ? { cardPreview: 'files', cardFilesProperty: files.find((f) => f.id === view.cardFilesProperty)?.id ?? files[0]?.id ?? null } : { cardPreview: v as View['cardPreview'] })
        }
      />,
    );
    if (view.cardPreview === 'files' && files.length > 1) {
      sections.push(
        <Choice key="image" label="Image from" value={view.cardFilesProperty ?? ''} disabled={d} choices={files.map((f) => [f.id, f.name] as const)} onChange={(v) => patch({ cardFilesProperty: v })} />,
      );
    }
    sections.push(
      <Choice key="size" label="Card size" value={view.cardSize} disabled={d} choices={[['small', 'Small'], ['medium', 'Medium'], ['large', 'Large']]} onChange={(v) => patch({ cardSize: v as View['cardSize'] })} />,
    );
  }
  if (view.type === 'board') {
    sections.push(
      <Choice
        key="groupBy"
        label="Group by"
        value={view.groupBy?.propertyId ?? ''}
        disabled={d}
        choices={[...(view.groupBy ? [] : [['', 'Choose…'] as const]), ...boardGroupChoices(database).map((p) => [p.id, p.name] as const)]}
        onChange={(v) => v && patch({ groupBy: boardGroupSpecFor(v) })}
      />,
    );
  }
  if (view.type === 'calendar' || view.type === 'timeline') {
    const shown = shownDateProperty(database, view);
    sections.push(
      dates.length > 0 ? (
        <Choice
          key="date"
          label={view.type === 'calendar' ? 'Show calendar by' : 'Show timeline by'}
          value={shown?.id ?? ''}
          disabled={d}
          choices={dates.map((p) => [p.id, p.name] as const)}
          onChange={(v) => patch({ dateProperty: v })}
        />
      ) : (
        <button key="date" type="button" className="btn btn-small" disabled={d} onClick={() => patch({ dateProperty: store.addProperty(database.id, { type: 'date', name: 'Date' }).id })}>
          Add a date property
        </button>
      ),
    );
  }
  if (view.type === 'timeline') {
    sections.push(
      <Choice
        key="end"
        label="End date"
        value={view.endDateProperty ?? ''}
        disabled={d}
        choices={[['', 'Use the date range'], ...dates.filter((p) => p.id !== view.dateProperty).map((p) => [p.id, p.name] as const)]}
        onChange={(v) => patch({ endDateProperty: v || null })}
      />,
      <Choice
        key="zoom"
        label="Zoom"
        value={view.timelineScale}
        disabled={d}
        choices={[['day', 'Hours'], ['week', 'Days'], ['month', 'Weeks'], ['quarter', 'Months'], ['year', 'Quarters']]}
        onChange={(v) => patch({ timelineScale: v as TimelineScale })}
      />,
      <Switch key="table" label="Show table" checked={view.showTable} disabled={d} onChange={(on) => patch({ showTable: on })} />,
    );
  }
  if (view.type === 'calendar') {
    sections.push(<Switch key="weekends" label="Show weekends" checked={view.showWeekends} disabled={d} onChange={(on) => patch({ showWeekends: on })} />);
  }
  if (view.type === 'chart') {
    sections.push(
      <Choice key="kind" label="Chart type" value={chart.kind} disabled={d} choices={[['bar', 'Vertical bar'], ['horizontal_bar', 'Horizontal bar'], ['line', 'Line'], ['donut', 'Donut']]} onChange={(v) => setChart({ kind: v as ChartSpec['kind'] })} />,
      <Choice
        key="x"
        label={chart.kind === 'donut' ? 'Slices' : 'X axis'}
        value={chart.xProperty ?? ''}
        disabled={d}
        choices={[['', 'None (one total)'], ...database.properties.filter((p) => p.type !== 'files' && p.type !== 'button').map((p) => [p.id, p.name] as const)]}
        onChange={(v) => setChart({ xProperty: v || null })}
      />,
      <Choice
        key="y"
        label="Value"
        value={yValue}
        disabled={d}
        choices={[
          ['count', 'Count of pages'],
          ...measures.flatMap((p) =>
            (['sum', 'average', 'median', 'min', 'max'] as const).map((fn) => [`${fn}:${p.id}`, `${fn === 'sum' ? 'Sum' : fn === 'average' ? 'Average' : fn === 'median' ? 'Median' : fn === 'min' ? 'Min' : 'Max'} of ${p.name}`] as const),
          ),
        ]}
        onChange={(v) => {
          if (v === 'count') setChart({ y: { fn: 'count' } });
          else {
            const [fn, ...rest] = v.split(':');
            setChart({ y: { fn: fn as 'sum', propertyId: rest.join(':') } });
          }
        }}
      />,
    );
    if (chart.kind !== 'donut') {
      sections.push(
        <Choice
          key="split"
          label="Split by"
          value={chart.groupProperty ?? ''}
          disabled={d}
          choices={[['', 'None'], ...database.properties.filter((p) => p.type !== 'files' && p.type !== 'button' && p.id !== chart.xProperty).map((p) => [p.id, p.name] as const)]}
          onChange={(v) => setChart({ groupProperty: v || null })}
        />,
      );
    }
    sections.push(
      <Choice
        key="sort"
        label="Sort"
        value={chart.sort}
        disabled={d}
        choices={[['manual', 'Property order'], ['x_asc', 'Name A→Z'], ['x_desc', 'Name Z→A'], ['y_desc', 'Largest first'], ['y_asc', 'Smallest first']]}
        onChange={(v) => setChart({ sort: v as ChartSpec['sort'] })}
      />,
    );
    if (chart.kind === 'line') sections.push(<Switch key="cum" label="Cumulative" checked={chart.cumulative === true} disabled={d} onChange={(on) => setChart({ cumulative: on })} />);
    sections.push(
      <Switch key="labels" label="Show data labels" checked={chart.showLabels !== false} disabled={d} onChange={(on) => setChart({ showLabels: on })} />,
      <Switch key="legend" label="Show legend" checked={chart.showLegend !== false} disabled={d} onChange={(on) => setChart({ showLegend: on })} />,
    );
  }
  sections.push(<Switch key="icons" label="Show page icons" checked={view.showIcons !== false} disabled={d} onChange={(on) => patch({ showIcons: on })} />);
  return (
    <div className="db-settings-layout">
      <div role="radiogroup" aria-label="Layout" className="db-layouts">
        {viewTypes.map((type: ViewType) => (
          <label key={type} className={`db-layout-choice${type === view.type ? ' current' : ''}`}>
            <input type="radio" name={`layout-${view.id}`} checked={type === view.type} disabled={d} onChange={() => store.changeViewType(database.id, view.id, type)} />
            <ViewIcon type={type} />
            <span>{viewTypeLabels[type]}</span>
          </label>
        ))}
      </div>
      {sections}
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

function IconButton({ label, onClick, disabled, children }: { label: string; onClick(): void; disabled?: boolean; children: ReactNode }) {
  return (
    <button type="button" className="db-icon-button" aria-label={label} title={label} disabled={disabled} onClick={onClick}>
      {children}
    </button>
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
