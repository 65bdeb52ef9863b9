import { useMemo } from 'react';
import { neuron } from './mapsList';

/** The decorative neuron of the maps home, the same for the same seed. */
export function Neuron({ seed, className }: { seed: number; className?: string }) {
  const { points, dendrites } = useMemo(() => neuron(seed), [seed]);
  const p0 = points[0];
  return (
    <svg className={className} viewBox="0 0 170 130" width="170" height="130" aria-hidden="true">
      {points.map((p, i) => (
        <path key={`d${i}`} d={`M85,65 Q${dendrites[i].x},${dendrites[i].y} ${p.x},${p.y}`} fill="none" stroke="rgba(205,190,165,0.35)" strokeWidth="1.2" />
      ))}
      <path d={`M${points[1].x},${points[1].y} Q115,25 ${points[3].x},${points[3].y}`} fill="none" stroke="rgba(196,110,126,0.55)" strokeWidth="1" />
      {points.map((p, i) => (
        <circle key={`p${i}`} cx={p.x} cy={p.y} r={i % 3 === 0 ? 4 : 3} fill={i % 3 === 0 ? '#c0607a' : '#a59d92'} opacity="0.85" />
      ))}
      <circle cx="85" cy="65" r="12" fill="rgba(201,162,39,0.15)" />
      <circle cx="85" cy="65" r="6.5" fill="#c9a227" />
      <circle cx={(85 + p0.x) / 2} cy={(65 + p0.y) / 2} r="1.8" fill="#f7d892" />
    </svg>
  );
}
