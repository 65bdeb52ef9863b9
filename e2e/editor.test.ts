import { test, expect, openApp } from './fixtures';
import type { Page, Locator } from '@playwright/test';

// Journeys through the block editor, typed as a user would.

async function newPage(page: Page, title = 'Scratch'): Promise<string> {
  await openApp(page);
  const id = await page.evaluate((t) => {
    const app = (window as unknown as { __app: { createPage(parent: null, title: string): string } }).__app;
    return app.createPage(null, t);
  }, title);
  await page.evaluate((pageId) => {
    window.location.hash = `#/page/${pageId}`;
  }, id);
  await expect(page.locator('.block-editor')).toBeVisible();
  return id;
}

function body(page: Page): Locator {
  return page.getByRole('textbox', { name: 'Page content' });
}

/** Puts the cursor on the empty line at the end of the page. */
async function toEnd(page: Page): Promise<void> {
  await body(page).focus();
  await page.keyboard.press('Control+End');
}

async function slash(page: Page, query: string): Promise<void> {
  await toEnd(page);
  await page.keyboard.type(`/${query}`);
  await expect(page.getByRole('listbox', { name: 'Insert block' })).toBeVisible();
  await page.keyboard.press('Enter');
}

async function reloadPage(page: Page): Promise<void> {
  // Give the update log a moment to write, then reload.
  await page.waitForTimeout(300);
  await page.reload();
  await page.waitForFunction(() => '__app' in window);
  await expect(page.locator('.block-editor')).toBeVisible();
}

test('the welcome page shows the blocks it is made of', async ({ page }) => {
  await openApp(page);
  await page.evaluate(() => {
    const app = (window as unknown as { __app: { store: { everyPage(): { id: string; title: string }[] } } }).__app;
    const welcome = app.store.everyPage().find((p) => p.title === 'Getting started')!;
    window.location.hash = `#/page/${welcome.id}`;
  });
  const editor = body(page);
  await expect(editor.locator('h2', { hasText: 'The basics' })).toBeVisible();
  const boxes = editor.locator('ul[data-type="taskList"] input[type="checkbox"]');
  await expect(boxes).toHaveCount(5);
  await expect(boxes.nth(0)).toBeChecked();
  await expect(boxes.nth(1)).not.toBeChecked();
  await expect(editor.locator('.callout')).toContainText('on any block for its menu');
  await expect(editor.locator('.callout code').first()).toHaveText('Ctrl/⌘ + /');
  await expect(editor.locator('.page-block')).toContainText('A nested page');
  await editor.locator('.page-block-link').click();
  await expect(page.getByRole('textbox', { name: 'Page content' })).toContainText('Pages can hold other pages');
});

const INSERTS: [string, string, string][] = [
  ['text', 'Text', 'p'],
  ['to-do', 'To-do list', 'ul[data-type="taskList"]'],
  ['heading 1', 'Heading 1', 'h1'],
  ['heading 2', 'Heading 2', 'h2'],
  ['heading 3', 'Heading 3', 'h3'],
  ['bulleted', 'Bulleted list', 'ul:not([data-type])'],
  ['numbered', 'Numbered list', 'ol'],
  ['toggle list', 'Toggle list', '.toggle[data-level="0"]'],
  ['quote', 'Quote', 'blockquote'],
  ['callout', 'Callout', '.callout'],
  ['divider', 'Divider', 'hr'],
  ['code', 'Code', '.code-block pre'],
  ['table', 'Table', 'table'],
  ['toggle heading 1', 'Toggle heading 1', '.toggle[data-level="1"]'],
  ['toggle heading 2', 'Toggle heading 2', '.toggle[data-level="2"]'],
  ['toggle heading 3', 'Toggle heading 3', '.toggle[data-level="3"]'],
  ['image', 'Image', '[data-type="media"] button:has-text("Add an image")'],
  ['video', 'Video', '[data-type="media"] button:has-text("Embed or upload a video")'],
  ['audio', 'Audio', '[data-type="media"] button:has-text("Embed or upload audio")'],
  ['file', 'File', '[data-type="media"] button:has-text("Upload or embed a file")'],
  ['web bookmark', 'Web bookmark', '[data-type="bookmark"] input[aria-label="Bookmark URL"]'],
  ['embed', 'Embed', '[data-type="embed"] input[placeholder="Paste a link to embed…"]'],
  ['youtube', 'YouTube', '[data-type="embed"] input[placeholder="Paste a YouTube link…"]'],
  ['table of contents', 'Table of contents', '.toc'],
  ['block equation', 'Block equation', '.block-math'],
  ['breadcrumb', 'Breadcrumb', 'nav[aria-label="Page location"]'],
  ['synced', 'Synced block', '.synced-block [aria-label="Block content"]'],
  ['button', 'Button', '.button-block button[aria-label="Configure button"]'],
  ['3 columns', '3 columns', '.column-list'],
  ['inline equation', 'Inline equation', '.inline-math'],
];

for (const [query, label, selector] of INSERTS) {
  test(`the slash menu inserts ${label}`, async ({ page }) => {
    await newPage(page, label);
    await toEnd(page);
    await page.keyboard.type(`/${query}`);
    const menu = page.getByRole('listbox', { name: 'Insert block' });
    await expect(menu.getByRole('option').first()).toContainText(label);
    await page.keyboard.press('Enter');
    await expect(menu).toBeHidden();
    await expect(body(page).locator(selector).first()).toBeVisible();
    await expect(body(page)).not.toContainText(`/${query}`);
  });
}

test('the slash menu opens after a space, not inside a word, and filters as you type', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('and/or');
  const menu = page.getByRole('listbox', { name: 'Insert block' });
  await expect(menu).toBeHidden();
  await page.keyboard.type(' /');
  await expect(menu).toBeVisible();
  await expect(menu.getByText('Basic blocks')).toBeVisible();
  await page.keyboard.type('to');
  await expect(menu.getByRole('option').nth(0)).toContainText('To-do list');
  await expect(menu.getByRole('option').nth(1)).toContainText('Toggle list');
  await page.keyboard.press('ArrowDown');
  await expect(menu.getByRole('option').nth(1)).toHaveAttribute('aria-selected', 'true');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  await expect(menu.getByRole('option').last()).toHaveAttribute('aria-selected', 'true');
  await page.keyboard.type('zzqq');
  await expect(menu).toContainText('No results');
  await page.keyboard.press('Escape');
  await expect(menu).toBeHidden();
});

test('a new sub-page from the slash menu opens it and links it from the parent', async ({ page }) => {
  const parent = await newPage(page, 'Parent');
  await slash(page, 'page');
  await expect(page).not.toHaveURL(new RegExp(parent));
  await page.goBack();
  await expect(body(page).locator('.page-block')).toContainText('Untitled');
});

test('link to page inserts a link block to the picked page', async ({ page }) => {
  await newPage(page, 'Linker');
  await page.evaluate(() => {
    (window as unknown as { __app: { createPage(p: null, t: string): string } }).__app.createPage(null, 'Target page');
  });
  await slash(page, 'link to page');
  const picker = page.getByRole('dialog', { name: 'Link to page' });
  await expect(picker).toBeVisible();
  await page.keyboard.type('Target');
  await expect(picker.getByRole('option').first()).toContainText('Target page');
  await page.keyboard.press('Enter');
  await expect(body(page).locator('.page-block[data-kind="link"]')).toContainText('Target page');
});

test('every Markdown shortcut of the shortcut sheet', async ({ page }) => {
  await newPage(page);
  const editor = body(page);
  const line = async (typed: string) => {
    await toEnd(page);
    await page.keyboard.type(typed);
  };
  await line('# One');
  await expect(editor.locator('h1', { hasText: 'One' })).toBeVisible();
  await line('## Two');
  await expect(editor.locator('h2', { hasText: 'Two' })).toBeVisible();
  await line('### Three');
  await expect(editor.locator('h3', { hasText: 'Three' })).toBeVisible();
  await line('- dash');
  await expect(editor.locator('ul li', { hasText: 'dash' })).toBeVisible();
  await line('* star');
  await expect(editor.locator('ul li', { hasText: 'star' })).toBeVisible();
  await line('1. first');
  await expect(editor.locator('ol li', { hasText: 'first' })).toBeVisible();
  await line('[] task');
  await expect(editor.locator('li[data-type="taskItem"]', { hasText: 'task' })).toBeVisible();
  await line('> fold');
  await expect(editor.locator('.toggle summary', { hasText: 'fold' })).toBeVisible();
  await line('" said');
  await expect(editor.locator('blockquote', { hasText: 'said' })).toBeVisible();
  await line('``` let x');
  await expect(editor.locator('pre', { hasText: 'let x' })).toBeVisible();
  await line('---');
  await expect(editor.locator('hr')).toHaveCount(1);
  await line('a **bold** and *italic* and `code` and ~~gone~~ and $$x^2$$ end');
  await expect(editor.locator('strong', { hasText: 'bold' })).toBeVisible();
  await expect(editor.locator('em', { hasText: 'italic' })).toBeVisible();
  await expect(editor.locator('p code', { hasText: 'code' })).toBeVisible();
  await expect(editor.locator('s', { hasText: 'gone' })).toBeVisible();
  await expect(editor.locator('.inline-math')).toHaveCount(1);
  await reloadPage(page);
  await expect(body(page).locator('strong', { hasText: 'bold' })).toBeVisible();
  await expect(body(page).locator('.toggle summary', { hasText: 'fold' })).toBeVisible();
});

test('Backspace right after a shortcut takes it back and keeps the typed characters', async ({ page }) => {
  await newPage(page);
  const editor = body(page);
  await toEnd(page);
  await page.keyboard.type('# ');
  await expect(editor.locator('h1')).toHaveCount(1);
  await page.keyboard.press('Backspace');
  await expect(editor.locator('h1')).toHaveCount(0);
  await page.keyboard.type('x');
  await expect(editor.locator('p').filter({ hasText: /^# x$/ })).toHaveCount(1);
  await toEnd(page);
  await page.keyboard.type('- ');
  await expect(editor.locator('ul li')).toHaveCount(1);
  await page.keyboard.press('Backspace');
  await expect(editor.locator('ul')).toHaveCount(0);
  await page.keyboard.type('y');
  await expect(editor.locator('p').filter({ hasText: /^- y$/ })).toHaveCount(1);
  // A second Backspace deletes as usual.
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await expect(editor.locator('p').filter({ hasText: /^-$/ })).toHaveCount(1);
});

test('turn into with the keyboard, and moving a block with the keyboard', async ({ page }) => {
  await newPage(page);
  const editor = body(page);
  await toEnd(page);
  await page.keyboard.type('Alpha');
  await page.keyboard.press('Control+Alt+1');
  await expect(editor.locator('h1', { hasText: 'Alpha' })).toBeVisible();
  await page.keyboard.press('Control+Alt+5');
  await expect(editor.locator('ul li', { hasText: 'Alpha' })).toBeVisible();
  await expect(editor.locator('h1')).toHaveCount(0);
  await page.keyboard.press('Control+Alt+4');
  await expect(editor.locator('li[data-type="taskItem"]', { hasText: 'Alpha' })).toBeVisible();
  await page.keyboard.press('Control+Enter');
  await expect(editor.locator('li[data-type="taskItem"] input')).toBeChecked();
  await page.keyboard.press('Control+Alt+8');
  await expect(editor.locator('pre', { hasText: 'Alpha' })).toBeVisible();
  await page.keyboard.press('Control+Alt+0');
  await expect(editor.locator('p', { hasText: 'Alpha' })).toBeVisible();
  await page.keyboard.press('Enter');
  await page.keyboard.type('Beta');
  await page.keyboard.press('Control+Shift+ArrowUp');
  await expect(editor.locator('p').first()).toHaveText('Beta');
  await page.keyboard.type('!');
  await expect(editor.locator('p').first()).toHaveText('Beta!');
});

test('undo and redo', async ({ page }) => {
  await newPage(page);
  const editor = body(page);
  await toEnd(page);
  await page.keyboard.type('Keep this');
  await page.waitForTimeout(700);
  await page.keyboard.press('Enter');
  await page.keyboard.type('Drop this');
  await expect(editor).toContainText('Drop this');
  await page.keyboard.press('Control+z');
  await expect(editor).not.toContainText('Drop this');
  await expect(editor).toContainText('Keep this');
  await page.keyboard.press('Control+y');
  await expect(editor).toContainText('Drop this');
  await page.keyboard.press('Control+z');
  await page.keyboard.press('Control+Shift+z');
  await expect(editor).toContainText('Drop this');
});

test('content survives a reload', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('# Saved heading');
  await page.keyboard.press('Enter');
  await page.keyboard.type('[] remember me');
  await page.keyboard.press('Control+Enter');
  await reloadPage(page);
  const editor = body(page);
  await expect(editor.locator('h1', { hasText: 'Saved heading' })).toBeVisible();
  await expect(editor.locator('li[data-type="taskItem"] input')).toBeChecked();
});

test('after a reload, Home, Ctrl+Home and Ctrl+End put the caret where they say', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('first line');
  await page.keyboard.press('Enter');
  await page.keyboard.type('second line');
  await reloadPage(page);
  const editor = body(page);
  await editor.getByText('second line').click();
  await page.keyboard.press('End');
  await page.keyboard.press('Home');
  await page.keyboard.type('A');
  await page.keyboard.press('Control+Home');
  await page.keyboard.type('B');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('C');
  await expect(editor.locator('p').nth(0)).toHaveText('Bfirst line');
  await expect(editor.locator('p').nth(1)).toHaveText('Asecond line');
  // The page keeps an empty line after its last block, so C starts the line above it.
  await expect(editor.locator('p')).toHaveText(['Bfirst line', 'Asecond line', 'C', '']);
});

test('a Ctrl-click on a link opens it outside; a plain click only places the caret', async ({ page }) => {
  await page.addInitScript(() => {
    const w = window as unknown as { opened: unknown[][] };
    w.opened = [];
    window.open = (...args: unknown[]) => {
      w.opened.push(args);
      return null;
    };
  });
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('visit example.com now');
  const link = body(page).locator('a', { hasText: 'example.com' });
  await expect(link).toHaveAttribute('href', 'https://example.com');
  const url = page.url();
  await link.click();
  await page.waitForTimeout(200);
  expect(await page.evaluate(() => (window as unknown as { opened: unknown[] }).opened.length)).toBe(0);
  expect(page.url()).toBe(url);
  await link.click({ modifiers: ['Control'] });
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { opened: unknown[][] }).opened))
    .toEqual([['https://example.com', '_blank', 'noopener,noreferrer']]);
});

test('the format toolbar makes text bold, links it, and refuses a script address', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('format me');
  await page.keyboard.down('Shift');
  for (let i = 0; i < 2; i++) await page.keyboard.press('ArrowLeft');
  await page.keyboard.up('Shift');
  const toolbar = page.getByRole('toolbar', { name: 'Format' });
  await expect(toolbar).toBeVisible();
  await toolbar.getByRole('button', { name: 'Bold' }).click();
  await expect(body(page).locator('strong')).toHaveText('me');
  await page.keyboard.press('Control+k');
  const field = page.getByRole('textbox', { name: 'Link URL' });
  await expect(field).toBeFocused();
  await field.fill('javascript:alert(1)');
  await page.keyboard.press('Enter');
  await expect(page.getByText('That kind of link isn’t allowed')).toBeVisible();
  await expect(body(page).locator('a')).toHaveCount(0);
  await field.fill('example.org');
  await expect(toolbar.getByRole('button', { name: 'Apply' })).toBeVisible();
  await page.keyboard.press('Enter');
  await expect(body(page).locator('a')).toHaveAttribute('href', 'https://example.org');
});

test('the block menu duplicates and deletes a block', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('- only item');
  await page.keyboard.press('Control+/');
  const menu = page.getByRole('menu', { name: 'Block actions' });
  await expect(menu).toBeVisible();
  await page.keyboard.type('dup');
  await page.keyboard.press('Enter');
  await expect(body(page).locator('ul li')).toHaveCount(2);
  await page.keyboard.press('Control+/');
  await page.keyboard.type('delete');
  await page.keyboard.press('Enter');
  await expect(body(page).locator('ul li')).toHaveCount(1);
});

test('the block handle adds a block with the slash menu open, and its grip opens the block menu', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('First line');
  const line = body(page).locator('p', { hasText: 'First line' });
  await line.hover();
  const add = page.getByRole('button', { name: 'Add block below (Alt-click to add above)' });
  await expect(add).toBeVisible();
  await add.click();
  await expect(page.getByRole('listbox', { name: 'Insert block' })).toBeVisible();
  await page.keyboard.type('h2');
  await page.keyboard.press('Enter');
  await page.keyboard.type('Second');
  await expect(body(page).locator('h2')).toHaveText('Second');
  await line.hover();
  await page.getByRole('button', { name: 'Drag to move · Click to open menu' }).click();
  const menu = page.getByRole('menu', { name: 'Block actions' });
  await expect(menu).toBeVisible();
  await page.keyboard.type('turn');
  await page.keyboard.press('ArrowRight');
  await expect(page.getByRole('menu', { name: 'Turn into' })).toBeVisible();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await expect(body(page).locator('li[data-type="taskItem"]', { hasText: 'First line' })).toBeVisible();
});

test('Shift-ArrowDown selects whole blocks and Delete removes them', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('one');
  await page.keyboard.press('Enter');
  await page.keyboard.type('two');
  await page.keyboard.press('Enter');
  await page.keyboard.type('three');
  await body(page).locator('p', { hasText: 'one' }).click();
  await page.keyboard.press('Shift+ArrowDown');
  await expect(body(page).locator('.block-range-selected')).toHaveCount(1);
  await page.keyboard.press('Shift+ArrowDown');
  await expect(body(page).locator('.block-range-selected')).toHaveCount(2);
  await page.keyboard.press('Delete');
  await expect(body(page)).not.toContainText('one');
  await expect(body(page)).not.toContainText('two');
  await expect(body(page)).toContainText('three');
});

test('Escape in the slash menu selects the block and closes the menu', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('- item /quo');
  const menu = page.getByRole('listbox', { name: 'Insert block' });
  await expect(menu).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(menu).toBeHidden();
  await expect(body(page).locator('li.ProseMirror-selectednode')).toHaveCount(1);
});

test('Move to hands the block to another page and removes it here', async ({ page }) => {
  await newPage(page, 'Source page');
  const targetId = await page.evaluate(() =>
    (window as unknown as { __app: { createPage(p: null, t: string): string } }).__app.createPage(null, 'Destination'),
  );
  await toEnd(page);
  await page.keyboard.type('Travelling block');
  await page.keyboard.press('Control+/');
  await page.keyboard.type('move');
  await page.keyboard.press('Enter');
  const picker = page.getByRole('dialog', { name: 'Move to' });
  await expect(picker).toBeVisible();
  await page.keyboard.type('Destination');
  await expect(picker.getByRole('option').first()).toContainText('Destination');
  await page.keyboard.press('Enter');
  await expect(page.getByText('Moved to Destination')).toBeVisible();
  await expect(body(page)).not.toContainText('Travelling block');
  await page.evaluate((id) => {
    window.location.hash = `#/page/${id}`;
  }, targetId);
  await expect(body(page)).toContainText('Travelling block');
});

test('placeholders show in the empty block holding the cursor', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await expect(body(page).locator('p.is-empty')).toHaveAttribute('data-placeholder', "Type '/' for commands");
  await page.keyboard.type('## ');
  await expect(body(page).locator('h2.is-empty')).toHaveAttribute('data-placeholder', 'Heading 2');
  await page.keyboard.press('Control+Alt+7');
  await expect(body(page).locator('summary.is-empty')).toHaveAttribute('data-placeholder', 'Toggle');
});

test('the last colour picked applies again with Ctrl+Shift+H', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('red words');
  await page.keyboard.press('Shift+Home');
  const toolbar = page.getByRole('toolbar', { name: 'Format' });
  await toolbar.getByRole('button', { name: 'Color' }).click();
  await page.getByRole('menuitem', { name: 'Red text' }).click();
  await expect(body(page).locator('span[data-color="red"]')).toHaveText('red words');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('again');
  await page.keyboard.press('Shift+Home');
  await page.keyboard.press('Control+Shift+H');
  await expect(body(page).locator('span[data-color="red"]')).toHaveCount(2);
});

test('Tab moves through table cells and adds a row at the end', async ({ page }) => {
  await newPage(page);
  await slash(page, 'table');
  const table = body(page).locator('table');
  await expect(table.locator('tr')).toHaveCount(3);
  await page.keyboard.type('h1');
  for (let i = 0; i < 8; i++) await page.keyboard.press('Tab');
  await page.keyboard.type('last');
  await page.keyboard.press('Tab');
  await expect(table.locator('tr')).toHaveCount(4);
  await page.keyboard.type('new row');
  await expect(table.locator('tr').nth(3)).toContainText('new row');
  await expect(page.getByRole('toolbar', { name: 'Table' })).toBeVisible();
  await page.getByRole('button', { name: 'Delete row' }).click();
  await expect(table.locator('tr')).toHaveCount(3);
});

async function paste(page: Page, data: Record<string, string>): Promise<void> {
  await page.evaluate((items) => {
    const dt = new DataTransfer();
    for (const [type, value] of Object.entries(items)) dt.setData(type, value);
    const target = document.querySelector('.block-editor')!;
    target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, data);
}

test('pasted HTML is cleaned: deep headings are text, scripts and refused links go, ids are fresh', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.evaluate(() => {
    (window as unknown as { pwned: boolean }).pwned = false;
  });
  await paste(page, {
    'text/html':
      '<h4 data-id="dupdupdup1">Deep</h4><p data-id="dupdupdup1"><a href="javascript:alert(1)">bad</a> <a href="https://ok.example">good</a></p><img src="x" onerror="window.pwned=true">',
  });
  const editor = body(page);
  await expect(editor.locator('p', { hasText: 'Deep' })).toBeVisible();
  await expect(editor.locator('h4')).toHaveCount(0);
  await expect(editor.locator('a')).toHaveCount(1);
  await expect(editor.locator('a')).toHaveAttribute('href', 'https://ok.example');
  const ids = await editor.locator('[data-id]').evaluateAll((els) => els.map((e) => e.getAttribute('data-id')));
  expect(ids).not.toContain('dupdupdup1');
  expect(new Set(ids).size).toBe(ids.length);
  expect(await page.evaluate(() => (window as unknown as { pwned: boolean }).pwned)).toBe(false);
});

test('pasted Markdown becomes blocks, Google Docs and Word markup paste as what they show, and it all survives a reload', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  const editor = body(page);
  await paste(page, { 'text/plain': '# Plan\n- [ ] book flights\n- [ ] pack' });
  await expect(editor.locator('h1', { hasText: 'Plan' })).toBeVisible();
  await expect(editor.locator('[data-type="taskItem"]')).toHaveCount(2);
  // An empty to-do ends the list; each paste below starts on a line of its own.
  await toEnd(page);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  // One Markdown sign on one line is just text.
  await paste(page, { 'text/plain': '# not a heading' });
  await expect(editor.locator('h1')).toHaveCount(1);
  await expect(editor.getByText('# not a heading')).toBeVisible();

  await page.keyboard.press('Enter');
  await paste(page, {
    'text/html': '<b style="font-weight:normal;" id="docs-internal-guid-abc"><p><span style="font-weight:400">calm</span> <span style="font-weight:700">loud</span></p></b>',
  });
  await expect(editor.locator('strong')).toHaveText('loud');
  await expect(editor.locator('strong', { hasText: 'calm' })).toHaveCount(0);
  await page.keyboard.press('Enter');
  await paste(page, {
    'text/html':
      '<html xmlns:o="urn:schemas-microsoft-com:office:office"><body>' +
      ['1.', '2.', '3.'].map((m, i) => `<p class="MsoListParagraph" style="mso-list:l0 level1 lfo1"><span style="mso-list:Ignore">${m}&nbsp;</span>Step ${i + 1}<o:p></o:p></p>`).join('') +
      '</body></html>',
  });
  await expect(editor.locator('ol > li')).toHaveCount(3);
  await expect(editor.locator('ol > li').first()).toHaveText('Step 1');
  // Out of the list onto an empty line: a quote round a list lands whole there.
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await paste(page, { 'text/plain': '> - milk\n> - eggs' });
  await expect(editor.locator('blockquote ul > li')).toHaveText(['milk', 'eggs']);

  await page.reload();
  await expect(body(page).locator('h1', { hasText: 'Plan' })).toBeVisible();
  await expect(body(page).locator('[data-type="taskItem"]')).toHaveCount(2);
  await expect(body(page).locator('ol > li')).toHaveCount(3);
  await expect(body(page).locator('blockquote ul > li')).toHaveText(['milk', 'eggs']);
});

test('pasting an address over selected text links it; Ctrl+K without a selection opens search', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('our site');
  await page.keyboard.press('Shift+Home');
  await expect(page.getByRole('toolbar', { name: 'Format' })).toBeVisible();
  await paste(page, { 'text/plain': 'https://tesk.example/start' });
  await expect(body(page).locator('a')).toHaveText('our site');
  await expect(body(page).locator('a')).toHaveAttribute('href', 'https://tesk.example/start');
  await page.keyboard.press('End');
  await page.keyboard.press('Control+k');
  await expect(page.getByRole('dialog')).toBeVisible();
});

test('dragging a block by its grip moves it and keeps it saved', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  for (const word of ['one', 'two', 'three']) {
    await page.keyboard.type(word);
    await page.keyboard.press('Enter');
  }
  const first = body(page).locator('p', { hasText: 'one' });
  await first.hover();
  const grip = page.getByRole('button', { name: 'Drag to move · Click to open menu' });
  const target = body(page).locator('p', { hasText: 'three' });
  const box = await target.boundingBox();
  await grip.dragTo(body(page), { targetPosition: { x: 40, y: box!.y - (await body(page).boundingBox())!.y + box!.height - 2 } });
  await expect(body(page).locator('p').first()).toHaveText('two');
  await expect(body(page).locator('p', { hasText: 'one' })).toHaveCount(1);
  await reloadPage(page);
  await expect(body(page).locator('p').first()).toHaveText('two');
});

test('list, quote and code toggles by keyboard', async ({ page }) => {
  await newPage(page);
  const editor = body(page);
  await toEnd(page);
  await page.keyboard.type('Gamma');
  await page.keyboard.press('Control+Shift+8');
  await expect(editor.locator('ul li', { hasText: 'Gamma' })).toBeVisible();
  await page.keyboard.press('Control+Shift+8');
  await expect(editor.locator('ul')).toHaveCount(0);
  await page.keyboard.press('Control+Shift+7');
  await expect(editor.locator('ol li', { hasText: 'Gamma' })).toBeVisible();
  await page.keyboard.press('Control+Shift+9');
  await expect(editor.locator('li[data-type="taskItem"]', { hasText: 'Gamma' })).toBeVisible();
  await page.keyboard.press('Control+Shift+b');
  await expect(editor.locator('blockquote', { hasText: 'Gamma' })).toBeVisible();
  await page.keyboard.press('Control+Alt+c');
  await expect(editor.locator('pre', { hasText: 'Gamma' })).toBeVisible();
  await page.keyboard.press('Control+d');
  await expect(editor.locator('pre', { hasText: 'Gamma' })).toHaveCount(2);
});

test('a block equation opens its field, renders what is typed, and reopens on click', async ({ page }) => {
  await newPage(page);
  await slash(page, 'block equation');
  const field = page.getByRole('textbox', { name: 'LaTeX' });
  await expect(field).toBeFocused();
  await page.keyboard.type('x^2 + y^2');
  await page.keyboard.press('Enter');
  await expect(field).toBeHidden();
  const math = body(page).locator('.block-math');
  await expect(math.locator('.katex')).toBeVisible();
  await math.click();
  await expect(field).toHaveValue('x^2 + y^2');
  await field.fill('\\frac{');
  await page.keyboard.press('Enter');
  await expect(body(page).locator('.block-math-error')).toHaveText('\\frac{');
  await reloadPage(page);
  await expect(body(page).locator('.block-math-error')).toHaveText('\\frac{');
});

test('a locked page is read-only: no typing, and any click on a link opens it', async ({ page }) => {
  await page.addInitScript(() => {
    const w = window as unknown as { opened: unknown[][] };
    w.opened = [];
    window.open = (...args: unknown[]) => {
      w.opened.push(args);
      return null;
    };
  });
  const id = await newPage(page);
  await toEnd(page);
  await page.keyboard.type('read example.com here');
  await page.evaluate((pageId) => {
    (window as unknown as { __app: { store: { updatePage(id: string, patch: object): void } } }).__app.store.updatePage(pageId, { locked: true });
  }, id);
  await expect(body(page)).toHaveAttribute('contenteditable', 'false');
  await body(page).locator('a', { hasText: 'example.com' }).click();
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { opened: unknown[][] }).opened))
    .toEqual([['https://example.com', '_blank', 'noopener,noreferrer']]);
  await page.keyboard.type('zzz');
  await expect(body(page)).not.toContainText('zzz');
  await expect(page.getByRole('button', { name: 'Add block below (Alt-click to add above)' })).toHaveCount(0);
});

test('a toggle opens and closes, keeps its state, and Enter on an empty last line leaves it', async ({ page }) => {
  await newPage(page);
  await toEnd(page);
  await page.keyboard.type('> Details');
  await page.keyboard.press('Enter');
  await page.keyboard.type('hidden text');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.keyboard.type('after the toggle');
  const toggle = body(page).locator('.toggle');
  await expect(toggle).not.toContainText('after the toggle');
  await expect(body(page)).toContainText('after the toggle');
  await toggle.getByRole('button', { name: 'Collapse details content' }).click();
  await expect(body(page).getByText('hidden text')).toBeHidden();
  await reloadPage(page);
  await expect(body(page).locator('.toggle')).toHaveAttribute('data-open', 'false');
  await expect(body(page).getByText('hidden text')).toBeHidden();
  await body(page).locator('.toggle').getByRole('button', { name: 'Expand details content' }).click();
  await expect(body(page).getByText('hidden text')).toBeVisible();
});

test('lists: Enter continues, Tab nests, an empty item leaves, a ticked to-do does not pass its tick on', async ({ page }) => {
  await newPage(page);
  const editor = body(page);
  await toEnd(page);
  await page.keyboard.type('1. first');
  await page.keyboard.press('Enter');
  await page.keyboard.type('second');
  await expect(editor.locator('ol > li')).toHaveCount(2);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  await page.keyboard.type('nested');
  await expect(editor.locator('ol ol li', { hasText: 'nested' })).toBeVisible();
  await page.keyboard.press('Shift+Tab');
  await expect(editor.locator('ol ol')).toHaveCount(0);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.keyboard.type('plain again');
  await expect(editor.locator('p', { hasText: 'plain again' })).toBeVisible();
  await expect(editor.locator('li', { hasText: 'plain again' })).toHaveCount(0);
  await page.keyboard.press('Enter');
  await page.keyboard.type('[x] done');
  await page.keyboard.press('Enter');
  await page.keyboard.type('next');
  const boxes = editor.locator('li[data-type="taskItem"] input');
  await expect(boxes).toHaveCount(2);
  await expect(boxes.nth(0)).toBeChecked();
  await expect(boxes.nth(1)).not.toBeChecked();
});

test('code blocks: Tab indents, two empty lines and Enter leave, Backspace in an empty block turns it back', async ({ page }) => {
  await newPage(page);
  const editor = body(page);
  await toEnd(page);
  await page.keyboard.type('```js ');
  await page.keyboard.type('if (x) {');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  await page.keyboard.type('go();');
  await expect(editor.locator('pre code.language-javascript')).toHaveText('if (x) {\n    go();');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.keyboard.type('prose');
  await expect(editor.locator('pre')).toHaveText('if (x) {\n    go();');
  await expect(editor.locator('p', { hasText: 'prose' })).toBeVisible();
  await page.keyboard.press('Enter');
  await page.keyboard.type('``` ');
  await expect(editor.locator('pre')).toHaveCount(2);
  await page.keyboard.press('Backspace');
  await expect(editor.locator('pre')).toHaveCount(1);
});

test('Ctrl+Alt+9 makes a sub-page block and opens the new page', async ({ page }) => {
  const parent = await newPage(page, 'Parent by key');
  await toEnd(page);
  await page.keyboard.press('Control+Alt+9');
  await expect(page).not.toHaveURL(new RegExp(parent));
  const child = await page.evaluate(() => window.location.hash.replace('#/page/', ''));
  const parentOf = await page.evaluate(
    (id) => (window as unknown as { __app: { store: { getPage(id: string): { parentId: string | null } } } }).__app.store.getPage(id).parentId,
    child,
  );
  expect(parentOf).toBe(parent);
  await page.goBack();
  await expect(body(page).locator('.page-block[data-kind="child"]')).toHaveCount(1);
});
