import type { DialogRequest } from '../shared/dialog';
import { dialogs as windowDialogs } from '../shared/dialog';
import { toast } from '../shared/toast';
import { prefs as windowPrefs, type PrefsStore } from './prefs';
import { isApplePlatform, isEditableTarget, shortcutOf, type KeyInput } from './keys';
import { navigate as navigateWindow, pageAddress } from './routes';
import { toggledTheme } from './theme';

/** What a global command may reach; the shell builds one for the window. */
export interface CommandContext {
  readonly dialogs: { open(request: DialogRequest): void };
  readonly prefs: PrefsStore;
  navigate(address: string): void;
  back(): void;
  forward(): void;
  /** Creates a top-level page (the app's `createPage`) and gives its id. */
  createPage(parentId: null): string | Promise<string>;
  /** Shows a failure to the user. */
  notify(message: string): void;
  /** False for a guest of a shared workspace, who cannot add pages. */
  readonly canCreatePages?: boolean;
}

export type CommandId =
  | 'search'
  | 'quickFind'
  | 'newPage'
  | 'toggleSidebar'
  | 'toggleTheme'
  | 'back'
  | 'forward'
  | 'shortcuts'
  | 'templates'
  | 'trash';

export interface GlobalCommand {
  readonly id: CommandId;
  readonly label: string;
  /** The default shortcut. */
  readonly keys: string;
  enabled(ctx: CommandContext): boolean;
  run(ctx: CommandContext): void | Promise<void>;
}

const always = () => true;
const canCreate = (ctx: CommandContext) => ctx.canCreatePages !== false;

async function newPage(ctx: CommandContext): Promise<void> {
  try {
    const id = await ctx.createPage(null);
    ctx.navigate(pageAddress(id));
  } catch (err) {
    ctx.notify(err instanceof Error ? err.message : String(err));
  }
}

/** The global commands, in the order of the shortcut sheet, the settings list and key matching. */
export const COMMANDS: readonly GlobalCommand[] = Object.freeze([
  { id: 'search', label: 'Search', keys: 'Mod+K', enabled: always, run: (ctx) => ctx.dialogs.open({ kind: 'search', mode: 'search' }) },
  { id: 'quickFind', label: 'Quick find', keys: 'Mod+P', enabled: always, run: (ctx) => ctx.dialogs.open({ kind: 'search', mode: 'quick' }) },
  { id: 'newPage', label: 'New page', keys: 'Mod+N', enabled: canCreate, run: newPage },
  {
    id: 'toggleSidebar',
    label: 'Toggle sidebar',
    keys: 'Mod+\\',
    enabled: always,
    run: (ctx) => ctx.prefs.set({ sidebarCollapsed: !ctx.prefs.get().sidebarCollapsed }),
  },
  { id: 'toggleTheme', label: 'Toggle dark mode', keys: 'Mod+Shift+L', enabled: always, run: (ctx) => ctx.prefs.set({ theme: toggledTheme(ctx.prefs) }) },
  { id: 'back', label: 'Go back', keys: 'Mod+[', enabled: always, run: (ctx) => ctx.back() },
  { id: 'forward', label: 'Go forward', keys: 'Mod+]', enabled: always, run: (ctx) => ctx.forward() },
  { id: 'shortcuts', label: 'Show keyboard shortcuts', keys: 'Mod+Shift+/', enabled: always, run: (ctx) => ctx.dialogs.open({ kind: 'shortcuts' }) },
  { id: 'templates', label: 'Open templates', keys: 'Mod+Shift+T', enabled: canCreate, run: (ctx) => ctx.dialogs.open({ kind: 'templates', parentId: null }) },
  { id: 'trash', label: 'Open trash', keys: 'Mod+Shift+Backspace', enabled: always, run: (ctx) => ctx.dialogs.open({ kind: 'trash' }) },
] satisfies GlobalCommand[]);

/** The command of an id, or undefined. */
export function commandById(id: string): GlobalCommand | undefined {
  return COMMANDS.find((c) => c.id === id);
}

/** A command's shortcut in effect: its custom one, else its default. */
export function shortcutInEffect(id: string, keymap: Readonly<Record<string, string>> = windowPrefs.get().keymap): string {
  const custom = Object.prototype.hasOwnProperty.call(keymap, id) ? keymap[id] : undefined;
  return custom || (commandById(id)?.keys ?? '');
}

/** The first command, in table order, whose shortcut in effect is this one. */
export function commandForShortcut(shortcut: string, keymap: Readonly<Record<string, string>>): GlobalCommand | undefined {
  return COMMANDS.find((c) => shortcutInEffect(c.id, keymap) === shortcut);
}

/** A keyboard event as the global key handler sees it. */
export interface GlobalKeyEvent extends KeyInput {
  target: unknown;
  preventDefault(): void;
  getModifierState?(key: string): boolean;
}

/** Environment of the key rules; tests give their own. */
export interface KeyEnvironment {
  apple: boolean;
  /** Whether the document holds a non-empty selection. */
  hasSelection(): boolean;
}

function windowHasSelection(): boolean {
  if (typeof document === 'undefined') return false;
  const active = document.activeElement as HTMLInputElement | HTMLTextAreaElement | null;
  // Selections inside text fields do not show in getSelection().
  if (active && typeof active.selectionStart === 'number' && typeof active.selectionEnd === 'number' && active.selectionEnd > active.selectionStart) {
    return true;
  }
  const selection = typeof window === 'undefined' ? null : window.getSelection();
  return !!selection && !selection.isCollapsed && selection.toString() !== '';
}

export function windowKeyEnvironment(): KeyEnvironment {
  return { apple: isApplePlatform(), hasSelection: windowHasSelection };
}

/**
 * Runs the global command a key event asks for. Returns the command that ran, or
 * undefined when the event was left alone.
 */
export function handleGlobalKey(event: GlobalKeyEvent, ctx: CommandContext, env: KeyEnvironment = windowKeyEnvironment()): GlobalCommand | undefined {
  const shortcut = shortcutOf(event, env.apple);
  if (!shortcut) return undefined;
  const command = commandForShortcut(shortcut, ctx.prefs.get().keymap);
  if (!command) return undefined;
  const editable = isEditableTarget(event.target);
  // AltGr arrives as Ctrl+Alt on Windows; in a text field it is typing a character ("ą", "@"), not a command.
  if (editable && !env.apple && event.getModifierState?.('AltGraph')) return undefined;
  // The editor turns a selection into a link with Mod+K.
  if (shortcut === 'Mod+K' && editable && env.hasSelection()) return undefined;
  // In a text field these move the caret or indent; never navigate away from typing.
  if ((command.id === 'back' || command.id === 'forward') && editable) return undefined;
  event.preventDefault();
  if (!command.enabled(ctx)) return command;
  void command.run(ctx);
  return command;
}

/** The commands' context for this window, given the app's page creation. */
export function windowCommandContext(services: { createPage(parentId: null): string | Promise<string>; canCreatePages?: boolean }): CommandContext {
  return {
    dialogs: windowDialogs,
    prefs: windowPrefs,
    navigate: (address) => navigateWindow(address),
    back: () => history.back(),
    forward: () => history.forward(),
    createPage: (parentId) => services.createPage(parentId),
    notify: (message) => {
      toast(message);
    },
    get canCreatePages() {
      return services.canCreatePages;
    },
  };
}

/** Listens for global keys on the window and runs their commands; returns the disposer. */
export function listenGlobalKeys(ctx: CommandContext, target: Pick<Window, 'addEventListener' | 'removeEventListener'> = window): () => void {
  const onKey = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.isComposing) return;
    handleGlobalKey(event, ctx);
  };
  target.addEventListener('keydown', onKey);
  return () => target.removeEventListener('keydown', onKey);
}
