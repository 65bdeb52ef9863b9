import { describe, expect, it } from 'vitest';
import { AccountStore } from './account';
import { ApiError, type Api } from './api';
import { SessionStore, SESSION_KEY, TOKEN_KEY, type KeyValueStorage } from './storedSession';

function memoryStorage(initial: Record<string, string> = {}): KeyValueStorage & { data: Record<string, string> } {
  const data = { ...initial };
  return {
    data,
    getItem: (k) => (k in data ? data[k] : null),
    setItem: (k, v) => void (data[k] = v),
    removeItem: (k) => void delete data[k],
  };
}

function rig(answer: (method: string, path: string) => unknown) {
  const storage = memoryStorage();
  const session = new SessionStore(storage);
  const calls: string[] = [];
  const api: Api = async <T>(method: string, path: string) => {
    calls.push(`${method} ${path}`);
    const a = answer(method, path);
    if (a instanceof Error) throw a;
    return a as T;
  };
  const switched: string[] = [];
  const account = new AccountStore(api, session, (id) => switched.push(id), false);
  return { account, session, storage, calls, switched };
}

const me = { user: { id: 'u1', name: 'Ann', email: 'ann@example.com' }, workspaces: [{ id: 'w1', name: 'Team', role: 'owner' }, { id: 'bad', role: 'boss' }] };

describe('AccountStore', () => {
  it.each([
    ['a user', me, 'signed-in', 1],
    ['no user', {}, 'signed-out', 0],
    ['401', new ApiError(401, 'Log in first'), 'signed-out', 0],
    ['no server', new ApiError(0, "Can't reach the server. Check your connection."), 'unavailable', 0],
    ['an HTML page', new ApiError(0, 'There’s no Tesk server here.'), 'unavailable', 0],
  ])('refresh with %s ends %s', async (_case, answer, status, workspaces) => {
    const { account } = rig(() => answer);
    const state = await account.refresh();
    expect([state.status, state.workspaces.length]).toEqual([status, workspaces]);
  });

  it('never asks in the desktop build', async () => {
    let asked = 0;
    const api: Api = async <T>() => {
      asked++;
      return me as T;
    };
    const desktop = new AccountStore(api, new SessionStore(memoryStorage()), () => {}, true);
    expect((await desktop.refresh()).status).toBe('unavailable');
    expect(asked).toBe(0);
  });

  it('keeps a sign-in token apart from the session record, which only notes it', async () => {
    const { account, storage, session } = rig(() => ({ ...me, token: 'secret-token' }));
    const state = await account.logIn('ann@example.com', 'pw');
    expect(state.status).toBe('signed-in');
    expect(state.workspaces).toEqual([{ id: 'w1', name: 'Team', role: 'owner' }]);
    expect(storage.data[TOKEN_KEY]).toBe('secret-token');
    expect(storage.data[SESSION_KEY]).not.toContain('secret-token');
    expect(JSON.parse(storage.data[SESSION_KEY]).token).toBe(true);
    expect(session.token()).toBe('secret-token');
  });

  it('logs out even when the server is away, forgetting the token', async () => {
    const { account, session, storage } = rig((_method, path) => (path === '/api/auth/logout' ? new ApiError(0, "Can't reach the server. Check your connection.") : { ...me, token: 't' }));
    await account.logIn('a@b.c', 'pw');
    await account.logOut();
    expect(account.get()).toEqual({ status: 'signed-out', user: null, workspaces: [] });
    expect(session.token()).toBeNull();
    expect(storage.data[TOKEN_KEY]).toBeUndefined();
  });

  it('reads a damaged session record as the defaults', () => {
    const session = new SessionStore(memoryStorage({ [SESSION_KEY]: '{not json' }));
    expect(session.get()).toEqual({ serverUrl: '', token: null, workspace: 'local' });
    const odd = new SessionStore(memoryStorage({ [SESSION_KEY]: '{"workspace":7,"serverUrl":"https://t.example"}' }));
    expect(odd.get()).toEqual({ serverUrl: 'https://t.example', token: null, workspace: 'local' });
  });
});
