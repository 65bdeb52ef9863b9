import { useLayoutEffect, useRef, useState } from 'react';
import { chartData, type ChartData } from '../../../query/chart';
import type { ChartSpec } from '../../../model/types';
import type { LayoutProps } from '../layoutProps';
import {
  categoryTotals,
  chartNumber,
  chartSpecOf,
  chartWidth,
  colourName,
  DONUT,
  donutSlices,
  figureLabel,
  HBAR_LABELS,
  HBAR_ROW,
  horizontalBars,
  linePoints,
  MARGIN,
  NO_ROWS,
  PLOT_HEIGHT,
  rowLabel,
  sliceLabelAt,
  slicePath,
  slotLabel,
  tooltipText,
  valueScale,
  verticalBars,
} from './chartGeometry';

const colourVar = (name: string) => `var(--color-${name})`;

interface Drawn {
  readonly data: ChartData;
  readonly spec: ChartSpec;
  readonly width: number;
}

/** Which colour each series (several) or category (one series) takes. */
function colourFor({ data, spec }: Pick<Drawn, 'data' | 'spec'>, category: number, series: number): string {
  return data.series.length > 1
    ? colourName(spec.color, data.series[series]?.color, series)
    : colourName(spec.color, data.categories[category]?.color, category);
}

function tip({ data }: Pick<Drawn, 'data'>, category: number, series: number, value: number): string {
  return tooltipText(data.categories[category]?.label ?? '', data.series.length > 1 ? (data.series[series]?.label ?? '') : null, value);
}

function VerticalChart({ data, spec, width }: Drawn) {
  const counting = spec.y.fn === 'count';
  const { ticks, top } = valueScale(data.max, counting);
  const height = MARGIN.top + PLOT_HEIGHT + MARGIN.bottom;
  const y = (v: number) => MARGIN.top + PLOT_HEIGHT - (v / top) * PLOT_HEIGHT;
  const bars = verticalBars(data, width, top);
  return (
    <svg width={width} height={height} className="db-chart-svg" aria-hidden="true">
      {ticks.map((t) => (
        <g key={t}>
          <line x1={MARGIN.left} x2={width - MARGIN.right} y1={y(t)} y2={y(t)} className="db-chart-grid" />
          <text x={MARGIN.left - 6} y={y(t)} className="db-chart-tick" textAnchor="end" dominantBaseline="middle">
            {chartNumber(t)}
          </text>
        </g>
      ))}
      {data.categories.map((c, i) => (
        <text key={c.key} x={MARGIN.left + bars.slot * (i + 0.5)} y={MARGIN.top + PLOT_HEIGHT + 18} className="db-chart-cat" textAnchor="middle">
          {slotLabel(c.label, bars.slot)}
        </text>
      ))}
      {spec.kind === 'line'
        ? linePoints(data, width, top).map((points, si) => {
            const colour = colourVar(colourName(spec.color, data.series[si]?.color, si));
            return (
              <g key={data.series[si]?.key ?? si}>
                <polyline points={points.map((p) => `${p.x},${p.y}`).join(' ')} fill="none" stroke={colour} strokeWidth={2} />
                {points.map((p, ci) => (
                  <g key={ci}>
                    <circle cx={p.x} cy={p.y} r={3.5} fill={colour}>
                      <title>{tip({ data }, ci, si, p.value)}</title>
                    </circle>
                    {spec.showLabels && (
                      <text x={p.x} y={p.y - 8} textAnchor="middle" className="db-chart-label">
                        {chartNumber(p.value)}
                      </text>
                    )}
                  </g>
                ))}
              </g>
            );
          })
        : bars.segments.map((s) => (
            <rect key={`${s.category}-${s.series}`} x={s.x} y={s.y} width={s.width} height={s.height} rx={3} fill={colourVar(colourFor({ data, spec }, s.category, s.series))}>
              <title>{tip({ data }, s.category, s.series, s.value)}</title>
            </rect>
          ))}
      {spec.kind !== 'line' &&
        spec.showLabels &&
        bars.totals.map((t, i) =>
          t.total > 0 ? (
            <text key={i} x={t.x} y={t.y - 4} textAnchor="middle" className="db-chart-label">
              {chartNumber(t.total)}
            </text>
          ) : null,
        )}
    </svg>
  );
}

function HorizontalChart({ data, spec, width }: Drawn) {
  const { ticks, top } = valueScale(data.max, spec.y.fn === 'count');
  const plot = Math.max(0, width - HBAR_LABELS - MARGIN.right);
  const rowsHeight = data.categories.length * HBAR_ROW;
  const height = MARGIN.top + rowsHeight + 24;
  const x = (v: number) => HBAR_LABELS + (v / top) * plot;
  const totals = categoryTotals(data);
  return (
    <svg width={width} height={height} className="db-chart-svg" aria-hidden="true">
      {ticks.map((t) => (
        <g key={t}>
          <line x1={x(t)} x2={x(t)} y1={MARGIN.top} y2={MARGIN.top + rowsHeight} className="db-chart-grid" />
          <text x={x(t)} y={MARGIN.top + rowsHeight + 16} textAnchor="middle" className="db-chart-tick">
            {chartNumber(t)}
          </text>
        </g>
      ))}
      {data.categories.map((c, i) => (
        <text key={c.key} x={HBAR_LABELS - 8} y={MARGIN.top + i * HBAR_ROW + HBAR_ROW / 2} textAnchor="end" dominantBaseline="middle" className="db-chart-cat">
          {rowLabel(c.label)}
        </text>
      ))}
      {horizontalBars(data, width, top).map((s) => (
        <rect key={`${s.category}-${s.series}`} x={s.x} y={s.y} width={s.width} height={s.height} rx={3} fill={colourVar(colourFor({ data, spec }, s.category, s.series))}>
          <title>{tip({ data }, s.category, s.series, s.value)}</title>
        </rect>
      ))}
      {spec.showLabels &&
        totals.map((t, i) =>
          t > 0 ? (
            <text key={i} x={x(t) + 6} y={MARGIN.top + i * HBAR_ROW + HBAR_ROW / 2} dominantBaseline="middle" className="db-chart-label">
              {chartNumber(t)}
            </text>
          ) : null,
        )}
    </svg>
  );
}

function DonutChart({ data, spec, width }: Drawn) {
  const w = Math.min(width, DONUT.maxWidth);
  const cx = w / 2;
  const cy = DONUT.height / 2;
  const totals = categoryTotals(data);
  const total = totals.reduce((a, b) => a + b, 0);
  return (
    <svg width={w} height={DONUT.height} className="db-chart-svg" aria-hidden="true">
      {donutSlices(totals).map((s) => {
        const at = sliceLabelAt(s, cx, cy);
        return (
          <g key={s.category}>
            <path d={slicePath(s, cx, cy)} fill={colourVar(colourName(spec.color, data.categories[s.category]?.color, s.category))} fillRule="evenodd">
              <title>{tooltipText(data.categories[s.category]?.label ?? '', null, s.value)}</title>
            </path>
            {spec.showLabels && (
              <text x={at.x} y={at.y} textAnchor="middle" dominantBaseline="middle" className="db-chart-label on-slice">
                {chartNumber(s.value)}
              </text>
            )}
          </g>
        );
      })}
      <text x={cx} y={cy - 6} textAnchor="middle" className="db-chart-total">
        {chartNumber(total)}
      </text>
      <text x={cx} y={cy + 16} textAnchor="middle" className="db-chart-tick">
        {spec.y.fn === 'count' ? 'pages' : 'total'}
      </text>
    </svg>
  );
}

/** The chart layout: bars, lines or a donut of the view's rows, with a legend and a hidden data table. */
export function ChartView({ ctx }: LayoutProps) {
  const { database, view, result, computer } = ctx;
  const box = useRef<HTMLDivElement>(null);
  const [measured, setMeasured] = useState<number | null>(null);
  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    setMeasured(el.clientWidth || null);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setMeasured(el.clientWidth || null));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const spec = chartSpecOf(view);
  const data = chartData(database, spec, result.rows, computer);
  const width = chartWidth(measured);
  if (result.rows.length === 0) {
    return (
      <div className="db-chart-layout" ref={box}>
        <p className="db-empty-note">{NO_ROWS}</p>
      </div>
    );
  }

  const several = data.series.length > 1;
  const legend = spec.showLegend !== false && (several || spec.kind === 'donut');
  const legendItems = several
    ? data.series.map((s, i) => ({ key: s.key, label: s.label, colour: colourName(spec.color, s.color, i) }))
    : data.categories.map((c, i) => ({ key: c.key, label: c.label, colour: colourName(spec.color, c.color, i) }));
  const drawn: Drawn = { data, spec, width };
  return (
    <div className="db-chart-layout" ref={box}>
      <figure role="img" aria-label={figureLabel(spec.kind, data)} className="db-chart">
        {spec.kind === 'donut' ? <DonutChart {...drawn} /> : spec.kind === 'horizontal_bar' ? <HorizontalChart {...drawn} /> : <VerticalChart {...drawn} />}
      </figure>
      {legend && (
        <ul className="db-chart-legend">
          {legendItems.map((item) => (
            <li key={item.key}>
              <span className="db-chart-swatch" style={{ background: colourVar(item.colour) }} aria-hidden="true" />
              {item.label}
            </li>
          ))}
        </ul>
      )}
      <table className="visually-hidden">
        <caption>{`${view.name} data`}</caption>
        <thead>
          <tr>
            <th scope="col">Category</th>
            {data.series.map((s) => (
              <th key={s.key} scope="col">
                {s.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {data.categories.map((c, ci) => (
            <tr key={c.key}>
              <th scope="row">{c.label}</th>
              {data.series.map((s) => (
                <td key={s.key}>{chartNumber(s.values[ci] ?? 0)}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
