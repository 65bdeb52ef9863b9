import type { ReactNode } from 'react';
import { viewTypeLabels, viewTypes, type ChartSpec, type TimelineScale, type View, type ViewType } from '../model/types';
import { Choice, Switch } from './controls';
import { ViewIcon } from './icons';
import { chartSpecOf } from './layouts/chart/chartGeometry';
import { boardGroupChoices, boardGroupSpecFor, dateProperties, measurableProperties, shownDateProperty, type TabProps } from './viewSettings';

/** The Layout tab: the seven layouts and the settings of the current one. */
export function ViewLayoutTab({ store, database, view, editable, patch }: TabProps) {
  const d = !editable;
  const files = database.properties.filter((p) => p.type === 'files');
  const dates = dateProperties(database);
  const chart: ChartSpec = chartSpecOf(view);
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
      <Switch key="labels" label="Show data labels" checked={chart.showLabels} disabled={d} onChange={(on) => setChart({ showLabels: on })} />,
      <Switch key="legend" label="Show legend" checked={chart.showLegend} disabled={d} onChange={(on) => setChart({ showLegend: on })} />,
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
