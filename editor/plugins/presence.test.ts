// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import * as Y from 'yjs';
import { Awareness } from 'y-protocols/awareness';
import type { EditorHost } from '../host';
import { collabCaret, presencePlugins } from './presence';

describe('collaborators', () => {
  it('carets appear only for a bound page body with presence', () => {
    const awareness = new Awareness(new Y.Doc());
    const host = { presence: () => ({ awareness, user: { name: 'Ada', color: '#ff0000' } }) } as unknown as EditorHost;
    expect(presencePlugins(host, 0, true)).toHaveLength(1);
    expect(awareness.getLocalState()?.user).toEqual({ name: 'Ada', color: '#ff0000' });
    expect(presencePlugins(host, 1, true)).toHaveLength(0);
    expect(presencePlugins({} as EditorHost, 0, true)).toHaveLength(0);
    awareness.destroy();
  });

  it('draws a caret with the name, refusing colours that are not plain hex', () => {
    const caret = collabCaret({ name: '<b>Eve</b>', color: 'red; background: url(x)' });
    expect(caret.className).toBe('collab-caret');
    expect(caret.textContent).toBe('<b>Eve</b>');
    expect((caret.firstChild as HTMLElement).className).toBe('collab-caret-label');
    expect(caret.style.borderColor).not.toContain('url');
  });
});
