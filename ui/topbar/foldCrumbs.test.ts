import { expect, it } from 'vitest';
import { foldCrumbs } from './TopBar';

const show = (n: number) => {
  const { shown, folded } = foldCrumbs(Array.from({ length: n }, (_, i) => `p${i + 1}`));
  return [shown.map((c) => (typeof c === 'string' ? c : '…')).join('/'), folded.join(',')];
};

it.each([
  [1, 'p1', ''],
  [4, 'p1/p2/p3/p4', ''],
  [5, 'p1/…/p4/p5', 'p2,p3'],
  [8, 'p1/…/p7/p8', 'p2,p3,p4,p5,p6'],
])('a path of %d pages shows %s and folds %j', (n, shown, folded) => expect(show(n)).toEqual([shown, folded]));
