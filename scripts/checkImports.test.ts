import { expect, it } from 'vitest';
// @ts-expect-error plain JavaScript module without types
import { refusal } from './check-imports.mjs';

it.each([
  ['editor/schema.ts', 'core/shared/newId.ts', true],
  ['core/workspace/store.ts', 'editor/blocks.ts', false],
  ['app/appCore.ts', 'editor/blocks.ts', true],
  ['databases/store.ts', 'app/appCore.ts', false],
  ['core/shared/toast.ts', 'core/workspace/store.ts', false],
  ['search/index.ts', 'ui/App.tsx', false],
  ['editor/commands.ts', 'editor/SlashMenu.tsx', false],
  ['editor/SlashMenu.tsx', 'editor/commands.ts', true],
  ['ui/App.tsx', 'maps/store.ts', true],
])('%s → %s allowed: %s', (from, to, ok) => {
  expect(refusal(from, to) === null).toBe(ok);
});
