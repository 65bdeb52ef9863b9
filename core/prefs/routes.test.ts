import { describe, expect, it, vi } from 'vitest';
import { currentRoute, formatRoute, hasRoute, navigate, pageAddress, pageLink, parseRoute, subscribeRoute, type Route } from './routes';

describe('parseRoute', () => {
  it.each<[string, Route]>([
    ['#/home', { kind: 'home' }],
    ['#/inbox', { kind: 'inbox' }],
    ['#/maps', { kind: 'maps' }],
    ['#/page/abc123', { kind: 'page', id: 'abc123' }],
    ['#/page/abc123?block=b1', { kind: 'page', id: 'abc123', block: 'b1' }],
    ['#/page/abc123?block=a%20b%3F', { kind: 'page', id: 'abc123', block: 'a b?' }],
    ['#/page/abc123?x=1&block=b2', { kind: 'page', id: 'abc123', block: 'b2' }],
    ['#/page/abc123?block=', { kind: 'page', id: 'abc123' }],
    ['#/page/abc123?block', { kind: 'page', id: 'abc123' }],
    ['#/page/abc123/', { kind: 'page', id: 'abc123' }],
    ['#//page//abc123', { kind: 'page', id: 'abc123' }],
    ['page/abc123', { kind: 'page', id: 'abc123' }],
    ['#/page/', { kind: 'home' }],
    ['#/page', { kind: 'home' }],
    ['#/page?block=b1', { kind: 'home' }],
    ['#/invite/t%2Fok%20en', { kind: 'invite', token: 't/ok en' }],
    ['#/invite/', { kind: 'home' }],
    ['#/duplicate/my-page%C3%A9', { kind: 'duplicate', slug: 'my-pageé' }],
    ['#/duplicate/%E0%A4%A', { kind: 'duplicate', slug: '%E0%A4%A' }],
    ['#/page/p1?block=%E0%A4%A', { kind: 'page', id: 'p1', block: '%E0%A4%A' }],
    ['', { kind: 'home' }],
    ['#', { kind: 'home' }],
    ['#/', { kind: 'home' }],
    ['#/settings', { kind: 'home' }],
    ['#/Inbox', { kind: 'home' }],
    ['#?block=x', { kind: 'home' }],
    ['#/inbox?x=1', { kind: 'inbox' }],
  ])('%j is %j', (fragment, route) => {
    expect(parseRoute(fragment)).toEqual(route);
  });
});

describe('formatRoute', () => {
  it.each<[Route, string]>([
    [{ kind: 'home' }, '#/home'],
    [{ kind: 'inbox' }, '#/inbox'],
    [{ kind: 'maps' }, '#/maps'],
    [{ kind: 'page', id: 'p1' }, '#/page/p1'],
    [{ kind: 'page', id: 'p1', block: 'b-1_x' }, '#/page/p1?block=b-1_x'],
    [{ kind: 'page', id: 'p1', block: 'a&b=c' }, '#/page/p1?block=a%26b%3Dc'],
    [{ kind: 'invite', token: 'tok' }, '#/invite/tok'],
    [{ kind: 'duplicate', slug: 'a b/c' }, '#/duplicate/a%20b%2Fc'],
  ])('%j is %j and parses back', (route, address) => {
    expect(formatRoute(route)).toBe(address);
    expect(parseRoute(address)).toEqual(route);
  });

  it('a page address names a block only when there is one', () => {
    expect(pageAddress('p1')).toBe('#/page/p1');
    expect(pageAddress('p1', '')).toBe('#/page/p1');
    expect(pageAddress('p1', 'b+1')).toBe('#/page/p1?block=b%2B1');
    expect(parseRoute(pageAddress('p1', 'b+1'))).toEqual({ kind: 'page', id: 'p1', block: 'b+1' });
  });
});

describe('the window address', () => {
  const loc = (hash: string) => ({ origin: 'http://127.0.0.1:4404', pathname: '/index.html', hash });

  it('a full link is origin, path and page address', () => {
    expect(pageLink('p1', 'b1', loc(''))).toBe('http://127.0.0.1:4404/index.html#/page/p1?block=b1');
  });

  it('navigate sets the fragment only when it differs', () => {
    const sets: string[] = [];
    let hash = '#/page/p1';
    const l = {
      origin: '',
      pathname: '/',
      get hash() {
        return hash;
      },
      set hash(v: string) {
        sets.push(v);
        hash = v;
      },
    };
    navigate('#/page/p1', l);
    navigate('#/home', l);
    navigate('/inbox', l);
    expect(sets).toEqual(['#/home', '#/inbox']);
  });

  it('the current route stays the same record while the fragment is unchanged', () => {
    const a = currentRoute(loc('#/page/p1'));
    expect(currentRoute(loc('#/page/p1'))).toBe(a);
    expect(currentRoute(loc('#/inbox'))).toEqual({ kind: 'inbox' });
  });

  it.each([
    ['', false],
    ['#', false],
    ['#/', true],
    ['#/home', true],
  ])('hasRoute(%j) is %s', (hash, expected) => {
    expect(hasRoute(hash)).toBe(expected);
  });

  it('subscribeRoute listens to fragment changes until disposed', () => {
    const target = new EventTarget();
    const listener = vi.fn();
    const off = subscribeRoute(listener, target as unknown as Window);
    target.dispatchEvent(new Event('hashchange'));
    off();
    target.dispatchEvent(new Event('hashchange'));
    expect(listener).toHaveBeenCalledTimes(1);
  });
});
