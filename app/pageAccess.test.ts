import { describe, expect, it } from 'vitest';
import type { CloudSession } from '../cloud/cloudSession';
import type { AccessLevel } from '../core/shared/access';
import { atLeast } from '../core/shared/access';
import { pageAccess } from './pageAccess';

const session = (level: AccessLevel, refused: string[] = []) =>
  ({ can: (_id: string, wanted: AccessLevel) => atLeast(level, wanted), isRefused: (name: string) => refused.includes(name) }) as unknown as CloudSession;

describe('pageAccess', () => {
  it.each([
    ['no session (this device)', null, { edit: true, comment: true, manage: true }],
    ['full', session('full'), { edit: true, comment: true, manage: true }],
    ['edit', session('edit'), { edit: true, comment: true, manage: false }],
    ['comment', session('comment'), { edit: false, comment: true, manage: false }],
    ['view', session('view'), { edit: false, comment: false, manage: false }],
    ['edit, but a write was refused', session('edit', ['page:p']), { edit: false, comment: true, manage: false }],
    ['edit, another page refused', session('edit', ['page:q']), { edit: true, comment: true, manage: false }],
  ])('%s', (_case, cloud, expected) => {
    expect(pageAccess(cloud, 'p')).toEqual(expected);
  });
});
