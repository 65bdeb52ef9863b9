import { expect, it } from 'vitest';
import { EditorState } from 'prosemirror-state';
import { schema } from '../schema/schema';
import { highlighterReady, onHighlighterReady } from './highlighter';
import { codeHighlightPlugin } from './highlightPlugin';

it('a document that opens with a code block loads the grammars by itself', async () => {
  expect(highlighterReady()).toBe(false);
  const ready = new Promise<void>((resolve) => onHighlighterReady(resolve));
  const doc = schema.node('doc', null, [schema.node('codeBlock', { language: 'js' }, [schema.text('let a = 1;')])]);
  EditorState.create({ schema, doc, plugins: [codeHighlightPlugin()] });
  await ready;
  expect(highlighterReady()).toBe(true);
});
