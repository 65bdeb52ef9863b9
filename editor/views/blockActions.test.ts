// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { blockNodes, openableUrl, syncedClipboardHtml, templateBlocks, unsyncedBlocks, withoutIds } from './blockActions';
import { schema } from '../schema/schema';

describe('button templates', () => {
  it.each([
    ['[]', 0],
    ['[{"type":"paragraph"},{"type":"paragraph"}]', 2],
    ['{"type":"paragraph"}', 0],
    ['not json', 0],
    ['[1, null, {"type":"paragraph"}]', 1],
    [null, 0],
  ])('%s reads as %d blocks', (template, count) => {
    expect(templateBlocks(template)).toHaveLength(count);
  });

  it('a copy has no ids at any depth, and unknown blocks are skipped when made into nodes', () => {
    const copy = withoutIds([
      { type: 'taskList', attrs: { id: 'a' }, content: [{ type: 'taskItem', attrs: { id: 'b', checked: true }, content: [{ type: 'paragraph', attrs: { id: 'c' } }] }] },
    ]);
    expect(copy[0].attrs!.id).toBeNull();
    expect(copy[0].content![0].attrs).toEqual({ id: null, checked: true });
    expect(copy[0].content![0].content![0].attrs!.id).toBeNull();
    const nodes = blockNodes([...copy, { type: 'noSuchBlock' }, { type: 'paragraph', content: [{ type: 'text', text: 'x' }] }]);
    expect(nodes.map((n) => n.type.name)).toEqual(['taskList', 'paragraph']);
  });
});

describe('button links', () => {
  it.each([
    ['https://example.com', true],
    ['HTTP://example.com', true],
    ['javascript:alert(1)', false],
    ['example.com', false],
    ['', false],
    [null, false],
  ])('%s opens: %s', (url, ok) => {
    expect(openableUrl(url)).toBe(ok);
  });
});

describe('synced blocks', () => {
  it('unsyncing copies the blocks without ids, or leaves one empty paragraph', () => {
    const nodes = unsyncedBlocks([{ type: 'paragraph', attrs: { id: 'keep000000' }, content: [{ type: 'text', text: 'hi' }] }]);
    expect(nodes).toHaveLength(1);
    expect(nodes[0].attrs.id).toBeNull();
    expect(nodes[0].textContent).toBe('hi');
    const empty = unsyncedBlocks([]);
    expect(empty.map((n) => n.type.name)).toEqual(['paragraph']);
  });

  it('the copied HTML parses back to a synced block of the same id, and a hostile id cannot break out', () => {
    const dom = document.createElement('div');
    dom.innerHTML = syncedClipboardHtml('abcDEF123_-x');
    const div = dom.querySelector('div[data-type="syncedBlock"]')!;
    expect(div.getAttribute('data-syncedid')).toBe('abcDEF123_-x');
    const rule = schema.nodes.syncedBlock.spec.parseDOM![0];
    expect(rule.getAttrs!(div as HTMLElement)).toMatchObject({ syncedId: 'abcDEF123_-x' });
    expect(syncedClipboardHtml('"><img src=x onerror=alert(1)>')).not.toContain('<img');
  });
});
