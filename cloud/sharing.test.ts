import { describe, expect, it } from 'vitest';
import type { AccessEntry } from '../core/shared/access';
import { inheritedLabel, shareModel } from './sharing';
import type { WorkspaceInfo } from './workspaceInfo';

const parents: Record<string, string | null> = { leaf: 'mid', mid: 'top', top: null };
const titles: Record<string, string> = { leaf: 'Leaf', mid: 'Mid', top: 'Top' };
const e = (pageId: string, principal: 'user' | 'members', level: AccessEntry['level'], userId: string | null = null): AccessEntry => ({ pageId, principal, userId, level });

const info: WorkspaceInfo = {
  name: 'Team',
  role: 'owner',
  members: [
    { userId: 'o', name: 'Olga', role: 'owner' },
    { userId: 'a', name: 'Ann', role: 'member' },
    { userId: 'b', name: 'Bo', role: 'member' },
    { userId: 'g', name: 'Gus', role: 'guest' },
  ],
  access: [e('top', 'members', 'view'), e('mid', 'user', 'edit', 'a'), e('leaf', 'user', 'comment', 'g'), e('other', 'user', 'full', 'b')],
  published: [],
  usage: null,
};

describe('shareModel', () => {
  it('lists people with entries on the chain and every guest, with what they inherit', () => {
    const m = shareModel(info, 'leaf', (id) => parents[id]);
    expect(m.chain).toEqual(['leaf', 'mid', 'top']);
    expect(m.membersOwn).toBeNull();
    expect(inheritedLabel(m.membersInherited, (id) => titles[id], 'Full access (default)')).toBe('Can view (from Top)');
    expect(m.rows.map((r) => [r.member.name, r.own, inheritedLabel(r.inherited, (id) => titles[id], 'No access')])).toEqual([
      ['Ann', null, 'Can edit (from Mid)'],
      ['Gus', 'comment', 'No access'],
    ]);
    // Bo's entry is on another page, so he can be added; owners never are.
    expect(m.addable.map((x) => x.name)).toEqual(['Bo']);
  });

  it('shows the default for members when nothing on the chain restricts them', () => {
    const m = shareModel({ ...info, access: [] }, 'top', (id) => parents[id]);
    expect(inheritedLabel(m.membersInherited, (id) => titles[id], 'Full access (default)')).toBe('Full access (default)');
  });
});
