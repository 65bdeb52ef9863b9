import { memo, type ReactNode } from 'react';
import type { MapSize, Positions } from '../layouts';
import { edgeDrawing, strokeWidth, type CurveStyle, type CurveLine } from './curves';

interface EdgeProps {
  line: CurveLine;
  ax: number;
  ay: number;
  bx: number;
  by: number;
  style: CurveStyle;
  tw: number;
  th: number;
  selected: boolean;
  dim: boolean;
  register: (id: string, el: SVGGElement | null) => void;
}

const ENDS = new Set<keyof EdgeProps>(['ax', 'ay', 'bx', 'by']);

/** Moved ends are drawn straight to the curve by the canvas's motion; only a new look re-renders it. */
function sameEdge(prev: EdgeProps, next: EdgeProps): boolean {
  for (const key of Object.keys(next) as (keyof EdgeProps)[]) {
    if (!ENDS.has(key) && prev[key] !== next[key]) return false;
  }
  return true;
}

/** One curve, under the cards. */
const Edge = memo(function Edge({ line, ax, ay, bx, by, style, tw, th, selected, dim, register }: EdgeProps) {
  const drawing = edgeDrawing(line, { x: ax, y: ay }, { x: bx, y: by }, style, { w: tw, h: th });
  const classes = ['map-curve', line.kind === 'tree' ? 'is-tree' : 'is-link', line.rerouted ? 'is-rerouted' : '', selected ? 'is-selected' : '', dim ? 'is-dim' : '', line.id.startsWith('ghost:') ? 'is-ghost' : ''].filter(Boolean).join(' ');
  return (
    <g ref={(el) => register(line.id, el)} className={classes} data-edge={line.id}>
      <path d={drawing.d} strokeWidth={strokeWidth(line)} fill="none" />
      {/* Links can be clicked along a wider band than they are drawn; tree curves cannot. */}
      {line.kind === 'link' && !line.id.startsWith('ghost:') && <path className="map-curve-hit" d={drawing.d} fill="none" />}
      {drawing.arrow && <polygon points={drawing.arrow} />}
      {drawing.label && (
        <text x={drawing.label.x} y={drawing.label.y} textAnchor="middle">
          {line.label}
        </text>
      )}
    </g>
  );
}, sameEdge);

interface EdgeLayerProps {
  lines: readonly CurveLine[];
  positions: Positions;
  style: CurveStyle;
  sizeOf: (id: string) => MapSize;
  selectedEdge: string | null;
  register: (id: string, el: SVGGElement | null) => void;
  /** A curve is dimmed while search or filter dims one of its ends. */
  dimmed?: (line: CurveLine) => boolean;
  children?: ReactNode;
}

/** Every curve, under the cards, in world units. */
export function EdgeLayer({ lines, positions, style, sizeOf, selectedEdge, register, dimmed, children }: EdgeLayerProps) {
  return (
    <svg className="map-edges" width="1" height="1" aria-hidden="true">
      {lines.map((line) => {
        const a = positions.get(line.a);
        const b = positions.get(line.b);
        if (!a || !b) return null;
        const size = sizeOf(line.b);
        return <Edge key={line.id} line={line} ax={a.x} ay={a.y} bx={b.x} by={b.y} style={style} tw={size.w} th={size.h} selected={line.id === selectedEdge} dim={dimmed?.(line) ?? false} register={register} />;
      })}
      {children}
    </svg>
  );
}
