import { describe, expect, it } from 'vitest';
import { ancestorChain, effectiveLevel, type AccessEntry } from './access';

// grandparent ← parent ← page, and a lone page elsewhere
const parents: Record<string, string | null> = { page: 'parent', parent: 'grand', grand: null, other: null, a: 'b', b: 'a' };
const parentOf = (id: string) => parents[id];
const entry = (pageId: string, principal: 'user' | 'members', level: AccessEntry['level'], userId: string | null = null): AccessEntry => ({
  pageId,
  principal,
  userId,
  level,
});

describe('ancestorChain', () => {
  it('walks up to the top and stops at a repeated id', () => {
    expect(ancestorChain('page', parentOf)).toEqual(['page', 'parent', 'grand']);
    expect(ancestorChain('a', parentOf)).toEqual(['a', 'b']);
    expect(ancestorChain('missing', parentOf)).toEqual(['missing']);
  });
});

describe('effectiveLevel', () => {
  const chain = ancestorChain('page', parentOf);
  const cases: Array<[string, Parameters<typeof effectiveLevel>[0]['role'], AccessEntry[], string, string]> = [
    ['no role', null, [], 'page', 'none'],
    ['owner whatever the entries', 'owner', [entry('page', 'members', 'none'), entry('page', 'user', 'none', 'u')], 'page', 'full'],
    ['admin', 'admin', [entry('grand', 'members', 'view')], 'page', 'full'],
    ['member, nothing restricts', 'member', [], 'page', 'full'],
    ['member, members view on the grandparent', 'member', [entry('grand', 'members', 'view')], 'page', 'view'],
    ['member, own edit beats members view', 'member', [entry('grand', 'members', 'view'), entry('page', 'user', 'edit', 'u')], 'page', 'edit'],
    ['member, own none does not lower', 'member', [entry('grand', 'members', 'view'), entry('page', 'user', 'none', 'u')], 'page', 'view'],
    ['member, nearest members entry wins', 'member', [entry('grand', 'members', 'view'), entry('parent', 'members', 'edit')], 'page', 'edit'],
    ['member, another user’s entry is not mine', 'member', [entry('grand', 'members', 'view'), entry('page', 'user', 'full', 'x')], 'page', 'view'],
    ['guest with comment on the parent', 'guest', [entry('parent', 'user', 'comment', 'u')], 'page', 'comment'],
    ['guest elsewhere', 'guest', [entry('parent', 'user', 'comment', 'u')], 'other', 'none'],
    ['guest ignores members entries', 'guest', [entry('page', 'members', 'full')], 'page', 'none'],
  ];
  it.each(cases)('%s', (_name, role, entries, pageId, expected) => {
    const pageChain = pageId === 'page' ? chain : ancestorChain(pageId, parentOf);
    expect(effectiveLevel({ role, userId: 'u', chain: pageChain, entries })).toBe(expected);
  });
});
