import { describe, expect, it } from 'vitest';
import type { AccessLevel } from '../../../core/shared/access';
import { deliverNotices, noticeLimiter, NOTICES_PER_PAIR_PER_HOUR, type DeliveryContext } from './noticeDelivery';
import { MEMBER, OWNER, seedWorkspace, WS } from './testing/fixtures';
import { MemoryStorage } from './testing/memoryStorage';

async function rig(level: AccessLevel = 'edit') {
  const storage = new MemoryStorage();
  await seedWorkspace(storage);
  let now = 1_000_000;
  const told: string[] = [];
  const context: DeliveryContext = { storage, workspaceId: WS, levelOf: () => level, notified: (id) => told.push(id), limiter: noticeLimiter(() => now) };
  const author = (await storage.userById(OWNER))!;
  const mention = (key: string, userId = MEMBER) => deliverNotices(context, { pageId: 'top', title: 'Top', author }, [{ kind: 'mention', userId, key }]);
  return { storage, told, mention, later: (ms: number) => (now += ms) };
}

describe('delivering notifications', () => {
  it('stores one per mention and tells the person each time; a mention seen again tells nobody', async () => {
    const { storage, told, mention } = await rig();
    await mention('m1');
    await mention('m1');
    await mention('m2');
    expect(storage.notes.map((n) => [n.userId, n.text])).toEqual([
      [MEMBER, `${OWNER} mentioned you in “Top”`],
      [MEMBER, `${OWNER} mentioned you in “Top”`],
    ]);
    expect(told).toEqual([MEMBER, MEMBER]);
  });

  it.each([
    ['the author', OWNER, 'edit'],
    ['someone outside the workspace', 'u-outsider', 'edit'],
    ['a member who cannot see the page', MEMBER, 'none'],
  ] as const)('sends nothing to %s', async (_, userId, level) => {
    const { storage, mention } = await rig(level);
    await mention('m1', userId);
    expect(storage.notes).toEqual([]);
  });

  it(`sends one person at most ${NOTICES_PER_PAIR_PER_HOUR} an hour from the same author`, async () => {
    const { storage, mention, later } = await rig();
    for (let i = 0; i <= NOTICES_PER_PAIR_PER_HOUR; i++) await mention(`m${i}`);
    expect(storage.notes).toHaveLength(NOTICES_PER_PAIR_PER_HOUR);
    later(60 * 60_000 + 1);
    await mention('after-an-hour');
    expect(storage.notes).toHaveLength(NOTICES_PER_PAIR_PER_HOUR + 1);
  });
});
