import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import type { AccessEntry, AccessLevel, WorkspaceRole } from '../../../core/shared/access';
import { docKind, docLevel, writeRefusal } from './docAccess';

const parents: Record<string, string> = { child: 'top', loop1: 'loop2', loop2: 'loop1' };
const entries: AccessEntry[] = [
  { pageId: 'top', principal: 'user', userId: 'g', level: 'comment' },
  { pageId: 'secret', principal: 'members', userId: null, level: 'none' },
];
const level = (name: string, role: WorkspaceRole | null, userId = 'g') =>
  docLevel(name, { role, userId, entriesOn: () => entries, parentOf: (id) => parents[id] ?? null });

describe('document levels', () => {
  const cases: Array<[string, WorkspaceRole | null, AccessLevel]> = [
    ['workspace', 'owner', 'full'],
    ['workspace', 'member', 'edit'],
    ['workspace', 'guest', 'view'],
    ['workspace', null, 'none'],
    ['synced:abc', 'member', 'edit'],
    ['synced:abc', 'guest', 'none'],
    ['page:child', 'guest', 'comment'],
    ['page:other', 'guest', 'none'],
    ['page:secret', 'member', 'none'],
    ['page:secret', 'admin', 'full'],
    ['page:loop1', 'member', 'full'],
    ['page:', 'owner', 'none'],
    ['page:a/b', 'owner', 'none'],
    ['pages:x', 'owner', 'none'],
    ['', 'owner', 'none'],
  ];
  it.each(cases)('%s for a %s is %s', (name, role, expected) => {
    expect(level(name, role)).toBe(expected);
  });

  it('reads only the registry names the app opens', () => {
    expect(['workspace', 'page:p1', 'synced:s_1', 'page:x y', 'workspace2'].map((n) => docKind(n)?.kind ?? null)).toEqual([
      'workspace',
      'page',
      'synced',
      null,
      null,
    ]);
  });
});

describe('write refusals', () => {
  const doc = new Y.Doc();
  doc.getXmlFragment('content').insert(0, [new Y.XmlText('hello')]);
  doc.getMap('comments').set('t1', new Y.Map());
  const edit = (change: (d: Y.Doc) => void) => {
    const copy = new Y.Doc();
    Y.applyUpdate(copy, Y.encodeStateAsUpdate(doc));
    const sv = Y.encodeStateVector(copy);
    change(copy);
    return Y.encodeStateAsUpdate(copy, sv);
  };
  const comment = edit((d) => (d.getMap('comments').get('t1') as Y.Map<string>).set('text', 'hi'));
  const typing = edit((d) => (d.getXmlFragment('content').get(0) as Y.XmlText).insert(0, 'x'));
  const both = edit((d) => {
    d.getMap('comments').set('t2', 'x');
    d.getXmlFragment('content').delete(0, 1);
  });
  // An update whose history the server lacks could land in the content once that history arrives.
  const dangling = (() => {
    const other = new Y.Doc();
    other.getMap('comments').set('a', 1);
    const first = Y.encodeStateAsUpdate(other);
    other.getMap('comments').set('b', 2);
    return Y.encodeStateAsUpdate(other, Y.encodeStateVectorFromUpdate(first));
  })();
  const cases: Array<[string, AccessLevel, Uint8Array, string | null]> = [
    ['an editor typing', 'edit', typing, null],
    ['a commenter commenting', 'comment', comment, null],
    ['a commenter typing', 'comment', typing, 'You can only comment on this page'],
    ['a commenter commenting and typing', 'comment', both, 'You can only comment on this page'],
    ['a commenter sending a change with missing history', 'comment', dangling, 'You can only comment on this page'],
    ['a viewer commenting', 'view', comment, 'You can only view this page'],
  ];
  it.each(cases)('%s', (_, lvl, update, refusal) => {
    expect(writeRefusal('page:p', lvl, doc, update)).toBe(refusal);
  });
  it('refuses guests writing the workspace', () => {
    expect(writeRefusal('workspace', 'view', doc, typing)).toBe('Guests can’t change the workspace');
  });
});
