import { afterEach, expect, it } from 'vitest';
import { toasts } from '../../core/shared/toast';
import { attempt } from './attempt';

afterEach(() => {
  for (const t of toasts.list()) toasts.dismiss(t.id);
});

it('turns a refusal into a toast with its message and runs quietly otherwise', () => {
  let ran = 0;
  attempt(() => ran++);
  expect(toasts.list()).toEqual([]);
  attempt(() => {
    throw new Error('Unknown database x');
  });
  expect(ran).toBe(1);
  expect(toasts.list().map((t) => t.message)).toEqual(['Unknown database x']);
});
