import { memo, type ReactNode } from 'react';
import type { MapSize, Positions } from '../layouts';
import { edgeDrawing, strokeWidth, type CurveStyle, type EdgeSpec } from './curves';

interface EdgeProps {
  spec: EdgeSpec;
  ax: number;
  ay: number;
  bx: number;
  by: number;
  style: CurveStyle;
  tw: number;
  th: number;
  selected: boolean;
  register: (id: string, el: SVGGElement | null) => void;
}

/** One curve; redrawn by React only when its ends or look change, and directly while cards are dragged. */
const Edge = memo(function Edge({ spec, ax, ay, bx, by, style, tw, th, selected, register }: EdgeProps) {
  const drawing = edgeDrawing(spec, { x: ax, y: ay }, { x: bx, y: by }, style, { w: tw, h: th });
  const classes = ['map-curve', spec.kind === 'tree' ? 'is-tree' : 'is-link', spec.rerouted ? 'is-rerouted' : '', selected ? 'is-selected' : ''].filter(Boolean).join(' ');
  return (
    <g ref={(el) => register(spec.id, el)} className={classes} data-edge={spec.id}>
      <path d={drawing.d} strokeWidth={strokeWidth(spec)} fill="none" />
      {/* Links can be clicked along a wider band than they are drawn; tree curves cannot. */}
      {spec.kind === 'link' && <path className="map-curve-hit" d={drawing.d} fill="none" />}
      {drawing.arrow && <polygon points={drawing.arrow} />}
      {drawing.label && (
        <text x={drawing.label.x} y={drawing.label.y} textAnchor="middle">
          {spec.label}
        </text>
      )}
    </g>
  );
});

interface EdgeLayerProps {
  specs: readonly EdgeSpec[];
  positions: Positions;
  style: CurveStyle;
  sizeOf: (id: string) => MapSize;
  selectedEdge: string | null;
  register: (id: string, el: SVGGElement | null) => void;
  children?: ReactNode;
}

/** Every curve, under the cards, in world units. */
export function EdgeLayer({ specs, positions, style, sizeOf, selectedEdge, register, children }: EdgeLayerProps) {
  return (
    <svg className="map-edges" width="1" height="1" aria-hidden="true">
      {specs.map((spec) => {
        const a = positions.get(spec.a);
        const b = positions.get(spec.b);
        if (!a || !b) return null;
        const size = sizeOf(spec.b);
        return <Edge key={spec.id} spec={spec} ax={a.x} ay={a.y} bx={b.x} by={b.y} style={style} tw={size.w} th={size.h} selected={spec.id === selectedEdge} register={register} />;
      })}
      {children}
    </svg>
  );
}
