import type { Page } from '../../core/workspace/page';

// The maps home's list and the line under each map's title.

/** Map pages not in Trash and not templates, most recently edited first. */
export function mapPages(pages: Iterable<Page>): Page[] {
  return [...pages]
    .filter((p) => p.kind === 'neuralMap' && p.deletedAt === null && p.templateOf === null)
    .sort((a, b) => b.updatedAt - a.updatedAt || (a.id < b.id ? -1 : 1));
}

/**
 * "{n} ideas · {k} notes pages · {time}": the idea count from the map's search text
 * (only when it has one), the notes pages only when there are any.
 */
export function mapCardLine(searchText: string, notesPages: number, edited: string): string {
  const parts: string[] = [];
  if (searchText !== '') {
    const n = searchText.split('\n').length;
    parts.push(n === 1 ? '1 idea' : `${n} ideas`);
  }
  if (notesPages > 0) parts.push(notesPages === 1 ? '1 notes page' : `${notesPages} notes pages`);
  parts.push(edited);
  return parts.join(' · ');
}

/** The decorative neuron's random source: deterministic by seed. */
export function neuronRandom(seed: number): () => number {
  let n = seed * 9301 + 49297;
  return () => {
    n = (n * 9301 + 49297) % 233280;
    return n / 233280;
  };
}

export interface NeuronDrawing {
  readonly points: readonly { x: number; y: number }[];
  /** Quadratic curves from the centre to each point, through a control point. */
  readonly dendrites: readonly { x: number; y: number }[];
}

/** Seven points around the centre of a 170 × 130 drawing, with their curves' control points. */
export function neuron(seed: number): NeuronDrawing {
  const draw = neuronRandom(seed);
  const points = Array.from({ length: 7 }, (_, l) => {
    const angle = (l / 7) * 2 * Math.PI + draw() * 0.6;
    const radius = 34 + draw() * 26;
    return { x: 85 + Math.cos(angle) * radius * 1.25, y: 65 + Math.sin(angle) * radius * 0.85 };
  });
  const dendrites = points.map((p) => ({ x: (85 + p.x) / 2 + (draw() - 0.5) * 20, y: (65 + p.y) / 2 + (draw() - 0.5) * 20 }));
  return { points, dendrites };
}
