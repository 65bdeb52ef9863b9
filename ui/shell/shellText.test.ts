import { expect, it } from 'vitest';
import { errorText } from '../boot/FailurePage';
import { oneLine, titlePlaceholder } from '../page/TitleField';
import { resizedWidth } from '../sidebar/SidebarResizer';
import { avatarLetter } from '../sidebar/WorkspaceMenu';

it.each([
  [new Error('The database is blocked'), 'The database is blocked'],
  [new Error(''), 'Error'],
  [{ message: 'From a DOMException' }, 'From a DOMException'],
  ['plain text', 'plain text'],
  [42, '42'],
])('the failure page shows %j as %j', (error, want) => expect(errorText(error)).toBe(want));

it.each([
  ['My workspace', 'M'],
  ['  ärger', 'Ä'],
  ['🚀 Launch', '🚀'],
  ['', 'W'],
])('the workspace %j has the avatar %j', (name, want) => expect(avatarLetter(name)).toBe(want));

it.each([
  [240, 60, 300],
  [240, -100, 200],
  [400, 200, 480],
  [240, 10.6, 251],
])('a sidebar of %d dragged by %d is %d wide', (start, travel, want) => expect(resizedWidth(start, travel)).toBe(want));

it.each([
  [{ databaseId: 'db', templateOf: null }, 'Untitled database'],
  [{ databaseId: null, templateOf: 'db' }, 'Untitled template'],
  [{ databaseId: null, templateOf: null }, 'New page'],
])('a page %j has the title placeholder %j', (page, want) => expect(titlePlaceholder(page)).toBe(want));

it.each([
  ['one line', 'one line'],
  ['two\nlines', 'two lines'],
  ['crlf\r\nhere', 'crlf here'],
  ['many\n\n\nbreaks', 'many breaks'],
])('the title %j is stored as %j', (text, want) => expect(oneLine(text)).toBe(want));
