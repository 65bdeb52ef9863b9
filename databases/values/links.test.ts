import { describe, expect, it } from 'vitest';
import { isEmail, linkFileName, linkLabel, normaliseLink, telHref } from './links';

describe('normaliseLink', () => {
  it.each([
    ['example.com/docs?a=1', 'https://example.com/docs?a=1'],
    ['  https://example.com  ', 'https://example.com/'],
    ['http://example.com/a b', 'http://example.com/a%20b'],
    ['mailto:ann@example.com', 'mailto:ann@example.com'],
    ['tel:+4912345', 'tel:+4912345'],
    ['HTTPS://Example.COM', 'https://example.com/'],
    ['javascript:alert(1)', null],
    ['JavaScript:alert(1)', null],
    ['ftp://example.com/file', null],
    ['data:text/html,<b>x</b>', null],
    ['file:///etc/passwd', null],
    ['', null],
    ['   ', null],
    ['two words', null],
    [42, null],
  ])('%j → %j', (text, expected) => {
    expect(normaliseLink(text)).toBe(expected);
  });
});

describe('isEmail', () => {
  it.each([
    ['ann@example.com', true],
    ['a.b+c@mail.example.org', true],
    ['ann@example', false],
    ['ann example@x.com', false],
    ['@example.com', false],
    ['ann@@example.com', false],
    ['ann@example.', false],
    ['', false],
  ])('%j is %s', (text, expected) => {
    expect(isEmail(text)).toBe(expected);
  });
});

describe('link pieces', () => {
  it.each([
    ['https://example.com/files/Q3%20report.pdf', 'Q3 report.pdf'],
    ['https://example.com/files/100%.pdf', '100%.pdf'],
    ['https://example.com/bad%E0%A4%A.png', 'bad%E0%A4%A.png'],
    ['https://example.com/', 'example.com'],
    ['https://example.com:8080', 'example.com:8080'],
    ['not a url', 'not a url'],
  ])('file name of %s is %s', (link, name) => {
    expect(linkFileName(link)).toBe(name);
  });

  it('drops the web scheme from a shown link and keeps digits and + in a phone target', () => {
    expect(linkLabel('https://example.com/a')).toBe('example.com/a');
    expect(linkLabel('mailto:a@b.c')).toBe('mailto:a@b.c');
    expect(telHref('+49 (30) 123-45')).toBe('tel:+493012345');
  });
});
