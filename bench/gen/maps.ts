import type { MapSnapshot } from '../../maps/types';
import { snapshotOf, type Idea, type Link } from '../../maps/layouts/testing';
import { seededRandom } from '../../core/shared/seededRandom';
import { titleFrom } from './workspace';

// A seeded neural map for benchmarks: a central idea with a tree of ideas up to
// a given depth, a few other top-level ideas, and a link for about every
// twentieth idea. The same seed gives the same map.

export interface MapShape {
  ideas: number;
  /** Deepest level below the central idea; 5 unless told. */
  maxDepth?: number;
  seed?: number;
}

export function generateMap(shape: MapShape): MapSnapshot {
  const random = seededRandom(shape.seed ?? 1);
  const maxDepth = shape.maxDepth ?? 5;
  const ideas: Idea[] = [{ id: 'n0', title: 'Central idea', size: 4 }];
  const depth = [0];
  for (let i = 1; i < shape.ideas; i++) {
    const id = `n${i}`;
    const fields: Omit<Idea, 'id'> = {
      title: titleFrom(random),
      size: (1 + Math.floor(random() * 3)) as 1 | 2 | 3,
      x: Math.round((random() - 0.5) * 4000),
      y: Math.round((random() - 0.5) * 3000),
      description: random() < 0.2 ? `${titleFrom(random)} ${titleFrom(random)}` : '',
      tags: random() < 0.1 ? ['todo'] : [],
    };
    if (random() < 0.02) {
      ideas.push({ id, ...fields });
      depth.push(0);
      continue;
    }
    // Parents are drawn with a bias to recent ideas, so branches grow deep as well as wide.
    let parent = Math.floor(Math.pow(random(), 0.5) * i);
    while (depth[parent] >= maxDepth) parent = Math.floor(random() * i);
    ideas.push({ id, parent: `n${parent}`, ...fields });
    depth.push(depth[parent] + 1);
  }
  const links: Link[] = [];
  for (let k = 0; k < Math.floor(shape.ideas / 20); k++) {
    links.push([`n${Math.floor(random() * shape.ideas)}`, `n${Math.floor(random() * shape.ideas)}`, 1 + Math.floor(random() * 5)]);
  }
  return snapshotOf(ideas, { links });
}
