import { describe, expect, it } from 'vitest';
import type { AccountState } from './account';
import { chooseWorkspace, LOG_IN_TO_OPEN, NO_LONGER_ACCESS } from './startup';

const ann = { id: 'u1', name: 'Ann', email: 'ann@example.com' };
const signedIn = (ids: string[]): AccountState => ({ status: 'signed-in', user: ann, workspaces: ids.map((id) => ({ id, name: id, role: 'member' })) });
const out: AccountState = { status: 'signed-out', user: null, workspaces: [] };
const away: AccountState = { status: 'unavailable', user: null, workspaces: [] };

describe('chooseWorkspace', () => {
  it.each([
    ['listed', signedIn(['w1']), true, 'w1', null],
    ['no longer listed', signedIn(['w2']), true, null, NO_LONGER_ACCESS],
    ['signed out', out, true, null, LOG_IN_TO_OPEN],
    ['server away while offline', away, false, 'w1', null],
    ['server away while online', away, true, null, LOG_IN_TO_OPEN],
  ])('a shared workspace, %s', async (_case, state, online, cloud, message) => {
    const choice = await chooseWorkspace({ current: 'w1', refresh: async () => state, online, lastUser: () => ({ id: 'u1', name: 'Ann' }) });
    expect([choice.cloud, choice.message]).toEqual([cloud, message]);
    if (cloud) expect(choice.user?.id).toBe('u1');
  });

  it('opens the local workspace without waiting for the account', async () => {
    let refreshed = false;
    const choice = await chooseWorkspace({
      current: 'local',
      refresh: () => {
        refreshed = true;
        return new Promise<AccountState>(() => {});
      },
      online: true,
      lastUser: () => null,
    });
    expect(choice).toEqual({ cloud: null, user: null, message: null });
    expect(refreshed).toBe(true);
  });
});
