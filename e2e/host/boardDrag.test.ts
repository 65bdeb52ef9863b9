import { existsSync, mkdirSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { appWindowId, eventually, makeFolders, startHost, treeRow, waitForShell, xTool, type HostRun } from './hostApp';

// A board card dragged with the real pointer (X events, as a mouse sends them) in the
// desktop window, and what the sidebar looks like afterwards.

const display = inject('display');
let run: HostRun;
let folders: ReturnType<typeof makeFolders>;

beforeAll(async () => {
  folders = makeFolders();
  run = await startHost(display, folders);
  await waitForShell(run.driver);
  mkdirSync('test-results', { recursive: true });
});

afterAll(async () => {
  await run?.stop();
  folders?.remove();
});

const script = <T>(source: string, ...args: unknown[]): Promise<T> => run.driver.executeScript(source, ...args) as Promise<T>;

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The box of the first element matching `selector` (in window coordinates: the web view fills the window). */
const boxOf = (selector: string) =>
  eventually(
    () => script<Box | null>('const el = document.querySelector(arguments[0]); if (!el) return null; el.scrollIntoView({ block: "nearest", inline: "nearest" }); const r = el.getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height };', selector),
    (b) => b !== null && b.width > 0,
  ).then((b) => {
    if (!b) throw new Error(`nothing drawn for ${selector}`);
    return b;
  });

// Each sidebar element the pointer is over, and every sidebar control whose background differs from the one it had at rest.
const SIDEBAR_LOOK = `
  const nav = document.querySelector('nav[aria-label="Sidebar"]');
  const controls = [...nav.querySelectorAll('button, [role="treeitem"], .tree-row, .nav-item, a')];
  return {
    hovered: [...nav.querySelectorAll(':hover')].map((el) => el.className || el.tagName),
    backgrounds: controls.map((el) => getComputedStyle(el).backgroundColor),
  };`;

interface Look {
  hovered: string[];
  backgrounds: string[];
}

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

describe('board drag in the desktop window', () => {
  it('a card dragged to another column with the mouse lands there, and no sidebar control keeps its hover colour', async () => {
    const { driver } = run;
    const win = appWindowId(run);
    const x = (...args: string[]) => xTool(run, 'xdotool', args);
    const move = (px: number, py: number) => x('mousemove', '--window', win, String(Math.round(px)), String(Math.round(py)));

    const db = await script<{ id: string; hostPageId: string }>(`
      const app = window.__app;
      const db = app.dbs.create({ inline: false, name: 'Trip plan', view: 'board', blankRows: 0 });
      for (const title of ['Book flights', 'Pack bags']) app.dbs.addRow(db.id, { title });
      return db;`);
    // The user opens the board from the sidebar with the mouse, so the pointer crosses sidebar buttons first.
    const row = await treeRow(driver, 'Trip plan');
    const rowBox = await script<Box>('const r = arguments[0].getBoundingClientRect(); return { x: r.x, y: r.y, width: r.width, height: r.height };', row);
    move(rowBox.x + 30, rowBox.y + rowBox.height / 2);
    x('click', '1');
    await eventually(() => driver.getCurrentUrl(), (u) => u.includes(db.hostPageId));
    const card = await boxOf('section.db-board-column[aria-label="Not started"] .db-card');
    // At rest: the pointer on the board, away from the sidebar.
    move(card.x + 20, card.y - 30);
    const atRest = await eventually(() => script<Look>(SIDEBAR_LOOK), (look) => look.hovered.length === 0);
    expect(atRest.hovered).toEqual([]);

    const sidebar = await boxOf('nav[aria-label="Sidebar"]');
    const drag = async (from: Box, to: Box, via: ReadonlyArray<readonly [number, number]>) => {
      move(from.x + 20, from.y + from.height / 2);
      await pause(100);
      x('mousedown', '1');
      const path: ReadonlyArray<readonly [number, number]> = [...via, [to.x + 40, to.y + 30]];
      let [px, py] = [from.x + 20, from.y + from.height / 2];
      for (const [qx, qy] of path) {
        for (let i = 1; i <= 8; i++) {
          move(px + ((qx - px) * i) / 8, py + ((qy - py) * i) / 8);
          await pause(30);
        }
        [px, py] = [qx, qy];
      }
      // GTK settles the drop target between motions: a short pause and a last small move before letting go.
      await pause(200);
      move(px + 1, py);
      await pause(200);
      x('mouseup', '1');
    };
    const cardsIn = (column: string) =>
      script<string[]>('return [...document.querySelectorAll(`section.db-board-column[aria-label="${arguments[0]}"] .db-card`)].map((c) => c.textContent)', column);

    for (const [source, destination, via] of [
      ['Not started', 'Done', []],
      // Back across the sidebar and its buttons on the way, as a hesitant drag might go.
      ['Done', 'In progress', [[sidebar.x + sidebar.width / 2, sidebar.y + 120], [sidebar.x + sidebar.width / 2, sidebar.y + 260]]],
    ] as const) {
      const before = (await cardsIn(destination)).length;
      await drag(await boxOf(`section.db-board-column[aria-label="${source}"] .db-card`), await boxOf(`section.db-board-column[aria-label="${destination}"] .db-board-cell`), [...via]);
      expect(await eventually(() => cardsIn(destination), (t) => t.length === before + 1)).toHaveLength(before + 1);
      // The pointer lies still where it let go: nothing in the sidebar is drawn hovered.
      const after = await eventually(
        () => script<Look>(SIDEBAR_LOOK),
        (look) => look.hovered.length === 0 && look.backgrounds.join() === atRest.backgrounds.join(),
        3000,
      );
      expect(after.hovered, `after the drag to ${destination}`).toEqual([]);
      expect(after.backgrounds, `after the drag to ${destination}`).toEqual(atRest.backgrounds);
    }
    // The check sees hover when there is some: the pointer on a sidebar button draws it hovered.
    const button = await boxOf('nav[aria-label="Sidebar"] .nav-item');
    move(button.x + 20, button.y + button.height / 2);
    const over = await eventually(() => script<Look>(SIDEBAR_LOOK), (look) => look.hovered.length > 0);
    expect(over.hovered.length).toBeGreaterThan(0);
    expect(over.backgrounds).not.toEqual(atRest.backgrounds);
    move(card.x + 20, card.y - 30);
    // The screen as X has it, to look at (the driver's own screenshot draws its virtual pointer's hover).
    if (existsSync('/usr/bin/import')) xTool(run, 'import', ['-window', 'root', '-crop', '1280x820+0+0', 'test-results/host-board-drag-x.png']);
  });
});
