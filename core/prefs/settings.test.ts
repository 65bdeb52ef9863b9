import { describe, expect, it } from 'vitest';
import { DEFAULT_PREFS } from './prefs';
import { formatExample, localeLabel, openingSection, settingsSections, startupPageChoices, startupPatch } from './settings';

const page = (id: string, title = id) => ({ id, title });

describe('settings sections', () => {
  it('lists members only in a shared workspace', () => {
    expect(settingsSections({ shared: false }).map((s) => s.id)).toEqual(['account', 'appearance', 'startup', 'region', 'shortcuts', 'notifications', 'data']);
    expect(settingsSections({ shared: true }).map((s) => s.id)).toContain('members');
  });

  it.each([
    [undefined, 'account'],
    ['appearance', 'appearance'],
    ['shortcuts', 'shortcuts'],
    ['members', 'account'],
    ['data', 'account'],
    ['nonsense', 'account'],
  ])('asking for %j opens %s', (requested, expected) => {
    expect(openingSection(requested, { shared: false, available: ['account', 'appearance', 'shortcuts'] })).toBe(expected);
  });
});

describe('start-up choices', () => {
  it('lists favourites, then top-level pages, each once, with "Untitled" for no title', () => {
    expect(startupPageChoices([page('b', 'Bee'), page('x', '  ')], [page('a', 'Ay'), page('b', 'Bee')])).toEqual([
      { value: 'b', label: 'Bee' },
      { value: 'x', label: 'Untitled' },
      { value: 'a', label: 'Ay' },
    ]);
  });

  it.each([
    ['page keeps the chosen page', 'page', 'p9', [page('a')], { startup: 'page', startupPage: 'p9' }],
    ['page without one takes the first top-level page', 'page', null, [page('a'), page('b')], { startup: 'page', startupPage: 'a' }],
    ['page in an empty workspace has none', 'page', null, [], { startup: 'page', startupPage: null }],
    ['home leaves the page alone', 'home', 'p9', [page('a')], { startup: 'home' }],
  ] as const)('%s', (_name, choice, startupPage, top, patch) => {
    expect(startupPatch(choice, { ...DEFAULT_PREFS, startupPage }, top)).toEqual(patch);
  });
});

describe('region texts', () => {
  it.each([
    ['en-US', 'United States (en-US)'],
    ['de-DE', 'Deutschland (de-DE)'],
    ['ja-JP', '日本 (ja-JP)'],
  ])('%s is shown as %j', (tag, label) => {
    expect(localeLabel(tag)).toBe(label);
  });

  it.each([
    ['en-US', 'Example: Sat, March 14, 2026 · 1,234.5'],
    ['en-GB', 'Example: Sat, 14 March 2026 · 1,234.5'],
    ['de-DE', 'Example: Sa., 14. März 2026 · 1.234,5'],
  ])('the example in %s', (tag, text) => {
    expect(formatExample(tag)).toBe(text);
  });
});
