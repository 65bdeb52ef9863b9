import { describe, expect, it } from 'vitest';
import { CommentDesk } from './commentDesk';

describe('the window’s comment desk', () => {
  it('opens the panel with a request that only the named page takes, exactly once', () => {
    const desk = new CommentDesk();
    let heard = 0;
    desk.subscribe(() => heard++);
    desk.startDraft({ pageId: 'p1', kind: 'block', blockId: 'b1' });
    expect(desk.open).toBe(true);
    expect(heard).toBe(1);
    expect(desk.takeRequest('p2')).toBeNull();
    expect(desk.takeRequest('p1')).toEqual({ pageId: 'p1', kind: 'block', blockId: 'b1' });
    expect(desk.takeRequest('p1')).toBeNull();
    desk.setOpen(false);
    desk.setOpen(false);
    expect(heard).toBe(2);
  });

  it('keeps unsent words until they are sent or emptied', () => {
    const desk = new CommentDesk();
    desk.keepUnsent('p1:draft:text', 'Half');
    expect(desk.unsent('p1:draft:text')).toBe('Half');
    desk.keepUnsent('p1:draft:text', '');
    expect(desk.unsent('p1:draft:text')).toBeUndefined();
  });
});
