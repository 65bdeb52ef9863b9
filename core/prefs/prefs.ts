/** The device's preferences: one JSON object in local storage, never in the workspace. */

import { Listenable } from '../shared/listenable';

export type ThemeSetting = 'system' | 'light' | 'dark';
export type StartupSetting = 'last' | 'home' | 'page';
export type FontSetting = 'default' | 'serif' | 'mono';
export type WeekStartSetting = 'auto' | 'sunday' | 'monday';
export type BackupSchedule = 'daily' | 'weekly' | 'off';
export type BackupKeep = 3 | 7 | 14 | 30;

export interface Prefs {
  readonly theme: ThemeSetting;
  readonly name: string;
  readonly sidebarWidth: number;
  readonly sidebarCollapsed: boolean;
  readonly expanded: Readonly<Record<string, boolean>>;
  readonly dbViews: Readonly<Record<string, string>>;
  readonly startup: StartupSetting;
  readonly startupPage: string | null;
  readonly lastPage: string | null;
  readonly defaultFont: FontSetting;
  readonly weekStart: WeekStartSetting;
  readonly locale: string;
  readonly backupSchedule: BackupSchedule;
  readonly backupKeep: BackupKeep;
  readonly lastBackupAt: number | null;
  readonly keymap: Readonly<Record<string, string>>;
  readonly intro: boolean;
  readonly introSound: boolean;
  readonly lastMap: string | null;
}

export type PrefsPatch = { -readonly [K in keyof Prefs]?: Prefs[K] };

export const PREFS_KEY = 'workspace-prefs';
export const SIDEBAR_MIN = 200;
export const SIDEBAR_MAX = 480;
export const SIDEBAR_DEFAULT = 240;

export const DEFAULT_PREFS: Prefs = Object.freeze({
  theme: 'system',
  name: 'You',
  sidebarWidth: SIDEBAR_DEFAULT,
  sidebarCollapsed: false,
  expanded: Object.freeze({}),
  dbViews: Object.freeze({}),
  startup: 'last',
  startupPage: null,
  lastPage: null,
  defaultFont: 'default',
  weekStart: 'auto',
  locale: '',
  backupSchedule: 'daily',
  backupKeep: 7,
  lastBackupAt: null,
  keymap: Object.freeze({}),
  intro: true,
  introSound: true,
  lastMap: null,
});

type Validator<T> = (value: unknown) => T | undefined;

const oneOf =
  <T extends string | number>(...values: readonly T[]): Validator<T> =>
  (v) =>
    values.includes(v as T) ? (v as T) : undefined;

const bool: Validator<boolean> = (v) => (typeof v === 'boolean' ? v : undefined);
const text: Validator<string> = (v) => (typeof v === 'string' ? v : undefined);
const idOrNull: Validator<string | null> = (v) => (v === null || (typeof v === 'string' && v !== '') ? v : undefined);
const timeOrNull: Validator<number | null> = (v) => (v === null || (typeof v === 'number' && Number.isFinite(v)) ? v : undefined);

const width: Validator<number> = (v) =>
  typeof v === 'number' && Number.isFinite(v) ? Math.min(SIDEBAR_MAX, Math.max(SIDEBAR_MIN, Math.round(v))) : undefined;

// A stored tag the platform cannot use would make every date format throw, so it falls back to the browser's.
const localeTag: Validator<string> = (v) => {
  if (typeof v !== 'string') return undefined;
  if (v === '') return '';
  try {
    return Intl.getCanonicalLocales(v)[0] ?? undefined;
  } catch {
    return undefined;
  }
};

/** A map with only the entries whose values pass; anything that is not a plain object is rejected. */
function record<T>(item: Validator<T>): Validator<Readonly<Record<string, T>>> {
  return (v) => {
    if (typeof v !== 'object' || v === null || Array.isArray(v)) return undefined;
    const out: Record<string, T> = {};
    for (const [key, value] of Object.entries(v)) {
      // A stored "__proto__" key would replace the object's prototype instead of adding an entry.
      if (key === '__proto__') continue;
      const ok = item(value);
      if (ok !== undefined) out[key] = ok;
    }
    return Object.freeze(out);
  };
}

const nonEmptyText: Validator<string> = (v) => (typeof v === 'string' && v !== '' ? v : undefined);

const VALIDATORS: { [K in keyof Prefs]: Validator<Prefs[K]> } = {
  theme: oneOf('system', 'light', 'dark'),
  name: text,
  sidebarWidth: width,
  sidebarCollapsed: bool,
  expanded: record(bool),
  dbViews: record(nonEmptyText),
  startup: oneOf('last', 'home', 'page'),
  startupPage: idOrNull,
  lastPage: idOrNull,
  defaultFont: oneOf('default', 'serif', 'mono'),
  weekStart: oneOf('auto', 'sunday', 'monday'),
  locale: localeTag,
  backupSchedule: oneOf('daily', 'weekly', 'off'),
  backupKeep: oneOf(3, 7, 14, 30),
  lastBackupAt: timeOrNull,
  keymap: record(nonEmptyText),
  intro: bool,
  introSound: bool,
  lastMap: idOrNull,
};

/**
 * Complete preferences from any stored value: each field is checked on its own, so one
 * bad field falls back to its default without taking the others with it.
 */
export function validatePrefs(raw: unknown, base: Prefs = DEFAULT_PREFS): Prefs {
  const source = typeof raw === 'object' && raw !== null && !Array.isArray(raw) ? (raw as Record<string, unknown>) : {};
  const out: Record<string, unknown> = {};
  for (const key of Object.keys(VALIDATORS) as (keyof Prefs)[]) {
    const value = Object.prototype.hasOwnProperty.call(source, key) ? VALIDATORS[key](source[key]) : undefined;
    out[key] = value === undefined ? base[key] : value;
  }
  return Object.freeze(out) as unknown as Prefs;
}

/** The part of the Storage interface preferences need; tests pass a plain map. */
export interface PrefsStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

function defaultStorage(): PrefsStorage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    // Reading the property itself throws when the browser blocks storage.
    return null;
  }
}

/** Reads and validates the stored preferences; never throws. */
export function loadPrefs(storage: PrefsStorage | null = defaultStorage()): Prefs {
  if (!storage) return DEFAULT_PREFS;
  try {
    const text = storage.getItem(PREFS_KEY);
    return text === null ? DEFAULT_PREFS : validatePrefs(JSON.parse(text));
  } catch {
    return DEFAULT_PREFS;
  }
}

/**
 * Preferences of this window: read once, kept in memory, and written back whole on
 * every change. A failed write keeps the in-memory value for this window.
 */
export class PrefsStore extends Listenable {
  private current: Prefs;
  private readonly storage: PrefsStorage | null;

  constructor(storage: PrefsStorage | null = defaultStorage()) {
    super();
    this.storage = storage;
    this.current = loadPrefs(storage);
  }

  /** The current preferences, always complete. */
  get(): Prefs {
    return this.current;
  }

  /** Merges a patch over the current preferences, stores them and notifies. An empty patch only notifies. */
  set(patch: PrefsPatch): void {
    if (Object.keys(patch).length > 0) {
      this.current = validatePrefs({ ...this.current, ...patch }, this.current);
      try {
        this.storage?.setItem(PREFS_KEY, JSON.stringify(this.current));
      } catch {
        // Full or blocked storage: the window keeps its own copy.
      }
    }
    this.emit();
  }
}

/** The window's preferences. */
export const prefs = new PrefsStore();

/** The current preferences, for code that only reads. */
export function readPrefs(): Prefs {
  return prefs.get();
}

/** The locale in effect: the chosen tag, or undefined for the browser's. */
export function localeInEffect(p: Prefs = prefs.get()): string | undefined {
  return p.locale === '' ? undefined : p.locale;
}
