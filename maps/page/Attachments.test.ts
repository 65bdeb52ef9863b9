import { expect, it } from 'vitest';
import { openableAddress } from './Attachments';

it.each([
  ['https://example.com/a.pdf', true],
  ['http://example.com/a.pdf', true],
  ['blob:http://localhost/1234', true],
  ['javascript:alert(1)', false],
  ['file:///etc/passwd', false],
  ['data:text/html,<b>x</b>', false],
  ['local:abc', false],
])('%s may be opened: %s', (url, ok) => {
  expect(openableAddress(url)).toBe(ok);
});
