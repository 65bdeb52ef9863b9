/** The settings dialog's content as data: its sections, choices and the texts they derive. */
import type { Prefs, PrefsPatch, StartupSetting } from './prefs';

export type SettingsSectionId = 'account' | 'members' | 'appearance' | 'startup' | 'region' | 'shortcuts' | 'notifications' | 'data';

export interface SettingsSection {
  readonly id: SettingsSectionId;
  readonly label: string;
}

const ALL_SECTIONS: readonly SettingsSection[] = [
  { id: 'account', label: 'Account' },
  { id: 'members', label: 'Members' },
  { id: 'appearance', label: 'Appearance' },
  { id: 'startup', label: 'Start-up' },
  { id: 'region', label: 'Language & region' },
  { id: 'shortcuts', label: 'Keyboard shortcuts' },
  { id: 'notifications', label: 'Notifications' },
  { id: 'data', label: 'Data & backups' },
];

export interface SectionContext {
  /** Members only exist in a shared workspace. */
  readonly shared: boolean;
  /** Sections whose views exist in this build; the others are left out of the list. */
  readonly available?: readonly SettingsSectionId[];
}

/** The sections shown, in order. */
export function settingsSections(ctx: SectionContext): readonly SettingsSection[] {
  return ALL_SECTIONS.filter((s) => (s.id !== 'members' || ctx.shared) && (!ctx.available || ctx.available.includes(s.id)));
}

/** The section to open on: the requested one when it is shown, else "account". */
export function openingSection(requested: string | undefined, ctx: SectionContext): SettingsSectionId {
  const found = settingsSections(ctx).find((s) => s.id === requested);
  return found ? found.id : 'account';
}

export const THEME_CHOICES = [
  { value: 'system', label: 'Use system setting' },
  { value: 'light', label: 'Light' },
  { value: 'dark', label: 'Dark' },
] as const;

export const FONT_CHOICES = [
  { value: 'default', label: 'Default (sans-serif)' },
  { value: 'serif', label: 'Serif' },
  { value: 'mono', label: 'Mono' },
] as const;

export const STARTUP_CHOICES = [
  { value: 'last', label: 'The last page you visited' },
  { value: 'home', label: 'Home' },
  { value: 'page', label: 'A specific page' },
] as const;

export const WEEK_CHOICES = [
  { value: 'auto', label: 'From the format above' },
  { value: 'sunday', label: 'Sunday' },
  { value: 'monday', label: 'Monday' },
] as const;

export const LOCALE_TAGS = ['en-US', 'en-GB', 'de-DE', 'fr-FR', 'es-ES', 'it-IT', 'nl-NL', 'pt-BR', 'sv-SE', 'pl-PL', 'ja-JP', 'zh-CN', 'ko-KR'] as const;

/** A locale choice: the region's name in that locale, then the tag in parentheses. */
export function localeLabel(tag: string): string {
  try {
    const region = new Intl.Locale(tag).region;
    const name = region ? new Intl.DisplayNames([tag], { type: 'region' }).of(region) : undefined;
    return name ? `${name} (${tag})` : tag;
  } catch {
    return tag;
  }
}

/** The locale choices, "Same as the browser" first. */
export function localeChoices(): readonly { value: string; label: string }[] {
  return [{ value: '', label: 'Same as the browser' }, ...LOCALE_TAGS.map((tag) => ({ value: tag, label: localeLabel(tag) }))];
}

// 14 March 2026, 15:30 local time: a date whose parts every format shows apart.
const EXAMPLE_DATE = new Date(2026, 2, 14, 15, 30);

/** "Example: " with a sample date and number in the locale (undefined for the browser's). */
export function formatExample(locale: string | undefined): string {
  const safe = (tag: string | undefined) => {
    try {
      const date = EXAMPLE_DATE.toLocaleDateString(tag, { weekday: 'short', day: 'numeric', month: 'long', year: 'numeric' });
      return `${date} · ${(1234.5).toLocaleString(tag)}`;
    } catch {
      return null;
    }
  };
  return `Example: ${safe(locale) ?? safe(undefined)}`;
}

interface PageLike {
  readonly id: string;
  readonly title: string;
}

/** The start-up page choices: favourites, then top-level pages, each once; "Untitled" for no title. */
export function startupPageChoices(favorites: readonly PageLike[], topLevel: readonly PageLike[]): { value: string; label: string }[] {
  const seen = new Set<string>();
  const out: { value: string; label: string }[] = [];
  for (const page of [...favorites, ...topLevel]) {
    if (seen.has(page.id)) continue;
    seen.add(page.id);
    out.push({ value: page.id, label: page.title.trim() || 'Untitled' });
  }
  return out;
}

/** The write for a start-up choice; "page" keeps the chosen page, else takes the first top-level one. */
export function startupPatch(choice: StartupSetting, current: Prefs, topLevel: readonly PageLike[]): PrefsPatch {
  if (choice !== 'page') return { startup: choice };
  return { startup: 'page', startupPage: current.startupPage ?? topLevel[0]?.id ?? null };
}

export type NotificationStatus = 'granted' | 'denied' | 'unsupported' | 'default';

export const NOTIFICATION_TEXT: Readonly<Record<NotificationStatus, string>> = {
  granted: 'On',
  denied: 'Blocked in your browser settings',
  unsupported: 'Not supported here',
  default: 'Off',
};

/** The notification permission of this window. */
export function notificationStatus(): NotificationStatus {
  if (typeof Notification === 'undefined') return 'unsupported';
  const p = Notification.permission;
  return p === 'granted' || p === 'denied' ? p : 'default';
}
