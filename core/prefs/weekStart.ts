import { localeInEffect, prefs as windowPrefs, type Prefs } from './prefs';

interface WeekInfo {
  firstDay?: number;
}

// Engines expose week data either as a getter or, in newer ones, as a method.
type LocaleWithWeek = Intl.Locale & { weekInfo?: WeekInfo; getWeekInfo?: () => WeekInfo };

function browserLanguage(): string | undefined {
  return typeof navigator === 'undefined' ? undefined : navigator.language || undefined;
}

/** The locale's first weekday as 0 (Sunday) to 6, or 0 when the platform has no week data. */
export function localeFirstDay(tag: string | undefined): number {
  if (!tag) return 0;
  try {
    const locale = new Intl.Locale(tag) as LocaleWithWeek;
    const info = typeof locale.getWeekInfo === 'function' ? locale.getWeekInfo() : locale.weekInfo;
    const day = info?.firstDay;
    return typeof day === 'number' && Number.isInteger(day) ? day % 7 : 0;
  } catch {
    return 0;
  }
}

/** First day of the week for calendars and date pickers: 0 for Sunday, 1 for Monday, and so on. */
export function firstDayOfWeek(p: Prefs = windowPrefs.get(), language: string | undefined = browserLanguage()): number {
  if (p.weekStart === 'sunday') return 0;
  if (p.weekStart === 'monday') return 1;
  return localeFirstDay(localeInEffect(p) ?? language);
}
