import { describe, expect, it, vi } from 'vitest';
import { displayShortcut, isApplePlatformName, isEditableTarget, shortcutOf, type KeyInput } from './keys';
import { handleGlobalKey, type CommandContext, type GlobalKeyEvent } from './commands';
import { PrefsStore } from './prefs';

/** A key event: "ctrl+shift" style modifiers, the key value and the physical code. */
function key(mods: string, keyValue: string, code = ''): KeyInput {
  const has = (m: string) => mods.split('+').includes(m);
  return { key: keyValue, code, metaKey: has('meta'), ctrlKey: has('ctrl'), altKey: has('alt'), shiftKey: has('shift') };
}

describe('shortcutOf', () => {
  it.each<[string, KeyInput, boolean, string | null]>([
    ['Ctrl+K on Windows', key('ctrl', 'k', 'KeyK'), false, 'Mod+K'],
    ['Meta+K on Mac', key('meta', 'k', 'KeyK'), true, 'Mod+K'],
    ['Meta+K on Windows is not Mod', key('meta', 'k', 'KeyK'), false, 'K'],
    ['Ctrl+K on Mac is Ctrl', key('ctrl', 'k', 'KeyK'), true, 'Ctrl+K'],
    ['Cmd+Ctrl+K on Mac', key('meta+ctrl', 'k', 'KeyK'), true, 'Mod+Ctrl+K'],
    ['modifier order', key('ctrl+alt+shift', 'N', 'KeyN'), false, 'Mod+Alt+Shift+N'],
    ['Shift with the slash key', key('ctrl+shift', '?', 'Slash'), false, 'Mod+Shift+/'],
    ['a question mark with no code stays a question mark', key('ctrl+shift', '?'), false, 'Mod+Shift+?'],
    ['backslash', key('ctrl', '\\', 'Backslash'), false, 'Mod+\\'],
    ['brackets by code', key('ctrl', 'ü', 'BracketLeft'), false, 'Mod+['],
    ['right bracket', key('meta', ']', 'BracketRight'), true, 'Mod+]'],
    ['Alt on Mac keeps the letter', key('meta+alt', 'å', 'KeyA'), true, 'Mod+Alt+A'],
    ['Shift with a digit keeps the digit', key('ctrl+shift', '!', 'Digit1'), false, 'Mod+Shift+1'],
    ['a named key', key('ctrl+shift', 'Backspace', 'Backspace'), false, 'Mod+Shift+Backspace'],
    ['a lower-case letter without code', key('', 'a'), false, 'A'],
    ['lone Control', key('ctrl', 'Control', 'ControlLeft'), false, null],
    ['lone Meta', key('meta', 'Meta', 'MetaLeft'), true, null],
    ['lone Shift', key('shift', 'Shift', 'ShiftLeft'), false, null],
    ['lone Alt', key('alt', 'Alt', 'AltLeft'), false, null],
    ['no key at all', key('', ''), false, null],
  ])('%s', (_name, event, apple, expected) => {
    expect(shortcutOf(event, apple)).toBe(expected);
  });
});

describe('displayShortcut', () => {
  it.each([
    ['Mod+Shift+L', false, 'Ctrl Shift L'],
    ['Mod+Shift+L', true, '⌘ ⇧ L'],
    ['Mod+Alt+N', true, '⌘ ⌥ N'],
    ['Mod+Ctrl+N', true, '⌘ Ctrl N'],
    ['Mod+Shift+Backspace', false, 'Ctrl Shift ⌫'],
    ['Mod+\\', false, 'Ctrl \\'],
    ['Mod++', false, 'Ctrl +'],
  ])('%s (apple %s) shows %j', (shortcut, apple, shown) => {
    expect(displayShortcut(shortcut, apple)).toBe(shown);
  });
});

describe('platforms and editable targets', () => {
  it.each([
    ['MacIntel', true],
    ['iPhone', true],
    ['iPad', true],
    ['Win32', false],
    ['Linux x86_64', false],
    ['', false],
  ])('%j is Apple: %s', (name, apple) => {
    expect(isApplePlatformName(name)).toBe(apple);
  });

  it.each([
    [{ tagName: 'INPUT', type: 'text' }, true],
    [{ tagName: 'INPUT' }, true],
    [{ tagName: 'INPUT', type: 'search' }, true],
    [{ tagName: 'INPUT', type: 'checkbox' }, false],
    [{ tagName: 'INPUT', type: 'button' }, false],
    [{ tagName: 'TEXTAREA' }, true],
    [{ tagName: 'DIV', isContentEditable: true }, true],
    [{ tagName: 'DIV', isContentEditable: false }, false],
    [{ tagName: 'BUTTON' }, false],
    [null, false],
    [windowLike(), false],
  ])('%j editable: %s', (target, editable) => {
    expect(isEditableTarget(target)).toBe(editable);
  });
});

function windowLike(): object {
  return { addEventListener() {} };
}

interface Harness {
  ctx: CommandContext;
  opened: unknown[];
  backs: number;
  forwards: number;
}

function harness(keymap: Record<string, string> = {}): Harness {
  const store = new PrefsStore(null);
  store.set({ keymap });
  const h: Harness = { opened: [], backs: 0, forwards: 0, ctx: undefined as never };
  h.ctx = {
    dialogs: { open: (r) => h.opened.push(r) },
    prefs: store,
    navigate: vi.fn(),
    back: () => h.backs++,
    forward: () => h.forwards++,
    createPage: vi.fn(() => 'new1'),
    notify: vi.fn(),
  };
  return h;
}

function keyEvent(input: KeyInput, target: unknown = { tagName: 'BODY' }): GlobalKeyEvent & { prevented: boolean } {
  const e = {
    ...input,
    target,
    prevented: false,
    preventDefault() {
      e.prevented = true;
    },
  };
  return e;
}

const win = (hasSelection = false) => ({ apple: false, hasSelection: () => hasSelection });
const mac = (hasSelection = false) => ({ apple: true, hasSelection: () => hasSelection });
const textField = { tagName: 'INPUT', type: 'text' };
const editorBody = { tagName: 'DIV', isContentEditable: true };

describe('global keys', () => {
  it('Ctrl+K opens search on Windows, Cmd+K on Mac', () => {
    const h = harness();
    const e1 = keyEvent(key('ctrl', 'k', 'KeyK'));
    expect(handleGlobalKey(e1, h.ctx, win())?.id).toBe('search');
    expect(e1.prevented).toBe(true);
    const e2 = keyEvent(key('meta', 'k', 'KeyK'));
    expect(handleGlobalKey(e2, h.ctx, mac())?.id).toBe('search');
    expect(h.opened).toEqual([
      { kind: 'search', mode: 'search' },
      { kind: 'search', mode: 'search' },
    ]);
  });

  it('Ctrl+K on Mac is not Mod+K and does nothing', () => {
    const h = harness();
    const e = keyEvent(key('ctrl', 'k', 'KeyK'));
    expect(handleGlobalKey(e, h.ctx, mac())).toBeUndefined();
    expect(e.prevented).toBe(false);
  });

  it.each([
    ['editor with a selection: the editor adds a link', editorBody, true, undefined],
    ['editor without a selection opens search', editorBody, false, 'search'],
    ['text field with a selection is left alone', textField, true, undefined],
    ['selection outside an editable element still opens search', { tagName: 'DIV' }, true, 'search'],
  ])('Mod+K from %s', (_name, target, selection, expected) => {
    const h = harness();
    const e = keyEvent(key('ctrl', 'k', 'KeyK'), target);
    expect(handleGlobalKey(e, h.ctx, win(selection))?.id).toBe(expected);
    expect(e.prevented).toBe(expected !== undefined);
  });

  it.each([
    ['Ctrl+[ in a text field', key('ctrl', '[', 'BracketLeft'), textField, 0, 0],
    ['Ctrl+] in the editor', key('ctrl', ']', 'BracketRight'), editorBody, 0, 0],
    ['Ctrl+[ on the page', key('ctrl', '[', 'BracketLeft'), { tagName: 'BODY' }, 1, 0],
    ['Ctrl+] on a button', key('ctrl', ']', 'BracketRight'), { tagName: 'BUTTON' }, 0, 1],
  ])('%s', (_name, input, target, backs, forwards) => {
    const h = harness();
    handleGlobalKey(keyEvent(input, target), h.ctx, win());
    expect([h.backs, h.forwards]).toEqual([backs, forwards]);
  });

  it('AltGr in a text field types, even when Ctrl+Alt is a custom shortcut', () => {
    const h = harness({ newPage: 'Mod+Alt+Q' });
    const altGr = (target: unknown) => ({ ...keyEvent(key('ctrl+alt', '@', 'KeyQ'), target), getModifierState: (k: string) => k === 'AltGraph' });
    expect(handleGlobalKey(altGr(textField), h.ctx, win())).toBeUndefined();
    expect(handleGlobalKey(altGr({ tagName: 'BODY' }), h.ctx, win())?.id).toBe('newPage');
  });

  it('other commands run from editable elements too', () => {
    const h = harness();
    handleGlobalKey(keyEvent(key('ctrl+shift', '?', 'Slash'), editorBody), h.ctx, win(true));
    expect(h.opened).toEqual([{ kind: 'shortcuts' }]);
  });

  it('a custom shortcut replaces the default one', () => {
    const h = harness({ newPage: 'Mod+Alt+N' });
    expect(handleGlobalKey(keyEvent(key('ctrl', 'n', 'KeyN')), h.ctx, win())).toBeUndefined();
    expect(handleGlobalKey(keyEvent(key('ctrl+alt', 'n', 'KeyN')), h.ctx, win())?.id).toBe('newPage');
  });

  it('when two commands share a shortcut, the first in table order wins', () => {
    const h = harness({ trash: 'Mod+K' });
    expect(handleGlobalKey(keyEvent(key('ctrl', 'k', 'KeyK')), h.ctx, win())?.id).toBe('search');
  });

  it('unbound keys and lone modifiers are left alone', () => {
    const h = harness();
    for (const input of [key('ctrl', 'j', 'KeyJ'), key('ctrl', 'Control', 'ControlLeft'), key('', 'a', 'KeyA')]) {
      const e = keyEvent(input);
      expect(handleGlobalKey(e, h.ctx, win())).toBeUndefined();
      expect(e.prevented).toBe(false);
    }
  });

  it('new page creates a top-level page and opens it', async () => {
    const h = harness();
    handleGlobalKey(keyEvent(key('ctrl', 'n', 'KeyN')), h.ctx, win());
    await vi.waitFor(() => expect(h.ctx.navigate).toHaveBeenCalledWith('#/page/new1'));
    expect(h.ctx.createPage).toHaveBeenCalledWith(null);
  });

  it('a failed new page is reported, not thrown', async () => {
    const h = harness();
    h.ctx.createPage = () => Promise.reject(new Error('Page not found'));
    handleGlobalKey(keyEvent(key('ctrl', 'n', 'KeyN')), h.ctx, win());
    await vi.waitFor(() => expect(h.ctx.notify).toHaveBeenCalledWith('Page not found'));
    expect(h.ctx.navigate).not.toHaveBeenCalled();
  });

  it('a guest cannot create pages by key', () => {
    const h = harness();
    h.ctx = { ...h.ctx, canCreatePages: false };
    const e = keyEvent(key('ctrl', 'n', 'KeyN'));
    handleGlobalKey(e, h.ctx, win());
    expect(h.ctx.createPage).not.toHaveBeenCalled();
    expect(e.prevented).toBe(true);
  });

  it.each([
    ['quickFind', key('ctrl', 'p', 'KeyP'), { kind: 'search', mode: 'quick' }],
    ['templates', key('ctrl+shift', 'T', 'KeyT'), { kind: 'templates', parentId: null }],
    ['trash', key('ctrl+shift', 'Backspace', 'Backspace'), { kind: 'trash' }],
  ])('%s opens its dialog', (_id, input, request) => {
    const h = harness();
    handleGlobalKey(keyEvent(input), h.ctx, win());
    expect(h.opened).toEqual([request]);
  });

  it('toggle sidebar flips the preference', () => {
    const h = harness();
    handleGlobalKey(keyEvent(key('ctrl', '\\', 'Backslash')), h.ctx, win());
    expect(h.ctx.prefs.get().sidebarCollapsed).toBe(true);
    handleGlobalKey(keyEvent(key('ctrl', '\\', 'Backslash')), h.ctx, win());
    expect(h.ctx.prefs.get().sidebarCollapsed).toBe(false);
  });
});
