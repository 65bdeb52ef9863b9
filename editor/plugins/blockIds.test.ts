import { describe, expect, it } from 'vitest';
import { schema } from '../schema';
import { withFreshIds } from './blockIds';

describe('pasted copies', () => {
  it('get fresh block ids and fresh mention ids, keeping what the mentions point at', () => {
    const node = schema.nodeFromJSON({
      type: 'paragraph',
      attrs: { id: 'block00001' },
      content: [
        { type: 'mention', attrs: { kind: 'date', id: '2030-01-02', mentionId: 'mention001', label: 'Remind: Jan 2', reminderAt: 5 } },
        { type: 'mention', attrs: { kind: 'page', id: 'page0000001', mentionId: 'mention002', label: 'Plans' } },
      ],
    });
    const copy = withFreshIds(node).toJSON() as { attrs: { id: string }; content: { attrs: Record<string, unknown> }[] };
    expect(copy.attrs.id).not.toBe('block00001');
    const [date, page] = copy.content.map((c) => c.attrs);
    expect([date.mentionId, page.mentionId]).not.toContain('mention001');
    expect(page.mentionId).not.toBe('mention002');
    expect(date.mentionId).toMatch(/^.{10}$/);
    expect([date.id, date.reminderAt, page.id]).toEqual(['2030-01-02', 5, 'page0000001']);
  });
});
