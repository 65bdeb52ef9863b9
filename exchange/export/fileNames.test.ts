import { describe, expect, it } from 'vitest';
import { FolderNames, MAX_NAME_LENGTH, safeFileName } from './fileNames';
import { hrefPath, relativePath } from './paths';

describe('safe file names', () => {
  it.each([
    ['Meeting notes', 'Meeting notes'],
    ['a/b\\c:d*e?f"g<h>i|j', 'a b c d e f g h i j'],
    ['tab\there\nnew\u0000line\u001f', 'tab here new line'],
    ['  many    spaces  ', 'many spaces'],
    ['.hidden', 'hidden'],
    ['...', 'Untitled'],
    ['../..', 'Untitled'],
    ['./../.', 'Untitled'],
    ['//\\\\', 'Untitled'],
    ['', 'Untitled'],
    ['   ', 'Untitled'],
    ['. . .x', 'x'],
    ['version 1.2', 'version 1.2'],
    ['🌱 Garden', '🌱 Garden'],
  ])('%j becomes %j', (title, expected) => {
    expect(safeFileName(title)).toBe(expected);
  });

  it('uses the fallback it is given, and takes non-strings as empty', () => {
    expect(safeFileName('::', 'Database')).toBe('Database');
    expect(safeFileName(undefined, 'file')).toBe('file');
  });

  it('cuts to 80 characters without splitting an emoji or leaving a trailing space', () => {
    expect(safeFileName('x'.repeat(100))).toBe('x'.repeat(MAX_NAME_LENGTH));
    expect(safeFileName('🌱'.repeat(100))).toBe('🌱'.repeat(MAX_NAME_LENGTH));
    expect(safeFileName(`${'y'.repeat(79)} tail`)).toBe('y'.repeat(79));
  });
});

describe('names within a folder', () => {
  it('are unique ignoring case, numbering later ones from 2 with the first free number', () => {
    const names = new FolderNames();
    expect(['Notes', 'notes', 'Notes 2', 'NOTES', 'Other'].map((n) => names.take('', n))).toEqual(['Notes', 'notes 2', 'Notes 2 2', 'NOTES 3', 'Other']);
  });

  it('are counted per folder', () => {
    const names = new FolderNames();
    expect([names.take('A', 'x'), names.take('B', 'x'), names.take('a', 'X')]).toEqual(['x', 'x', 'X 2']);
  });
});

describe('relative paths', () => {
  it.each([
    ['A.md', 'B.md', 'B.md'],
    ['A.md', 'A/child.md', 'A/child.md'],
    ['A/child.md', 'A.md', '../A.md'],
    ['A/B/deep.md', 'A/other.md', '../other.md'],
    ['A/B/deep.md', 'C/D/far.md', '../../C/D/far.md'],
    ['A/B/deep.md', 'A/B/C/deeper.md', 'C/deeper.md'],
    ['A/x.md', 'files/abc-a.png', '../files/abc-a.png'],
    ['A.md', 'A.md', 'A.md'],
    ['A/A.md', 'A', '../A'],
  ])('from %s to %s is %s', (from, to, expected) => {
    expect(relativePath(from, to)).toBe(expected);
  });
});

it.each([
  ['Notes/C# 100%.md', 'Notes/C%23 100%25.md'],
  ['../plain.md', '../plain.md'],
])('the link address of %j is %j', (path, expected) => {
  expect(hrefPath(path)).toBe(expected);
});
