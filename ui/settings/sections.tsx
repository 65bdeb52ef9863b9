import { useState } from 'react';
import { shortcutInEffect } from '../../core/prefs/commands';
import { displayShortcut } from '../../core/prefs/keys';
import { localeInEffect, type PrefsStore } from '../../core/prefs/prefs';
import {
  FONT_CHOICES,
  formatExample,
  localeChoices,
  NOTIFICATION_TEXT,
  notificationStatus,
  startupPageChoices,
  startupPatch,
  STARTUP_CHOICES,
  THEME_CHOICES,
  WEEK_CHOICES,
} from '../../core/prefs/settings';
import { ChoiceSelect, SettingRow, Switch } from './controls';
import { useStore } from '../../core/react/useStore';
import type { Versioned } from '../../core/shared/listenable';

interface PageLike {
  readonly id: string;
  readonly title: string;
}

/** What the settings read and write of the workspace; the `WorkspaceStore` has all of it. */
export interface SettingsWorkspace extends Versioned {
  name(value?: string): string;
  favorites(): readonly PageLike[];
  children(parentId: null): readonly PageLike[];
}

export function AccountSection({ prefs, store }: { prefs: PrefsStore; store: SettingsWorkspace }) {
  const p = useStore(prefs, (s) => s.get());
  const stored = useStore(store, (s) => s.name());
  // The field keeps what is typed (an emptied field included); the store keeps the trimmed name.
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <>
      <SettingRow name="Your name" description="Used on this device when you're mentioned with @ and in “Created by”.">
        {(ids) => (
          <input
            className="field"
            aria-labelledby={ids.label}
            aria-describedby={ids.description}
            value={p.name}
            onChange={(e) => prefs.set({ name: e.target.value })}
          />
        )}
      </SettingRow>
      <h3 className="settings-heading">Workspace</h3>
      <SettingRow name="Name">
        {(ids) => (
          <input
            className="field"
            aria-labelledby={ids.label}
            value={draft ?? stored}
            placeholder="My workspace"
            onChange={(e) => {
              setDraft(e.target.value);
              store.name(e.target.value.trim());
            }}
            onBlur={() => setDraft(null)}
          />
        )}
      </SettingRow>
    </>
  );
}

export function AppearanceSection({ prefs, apple }: { prefs: PrefsStore; apple: boolean }) {
  const p = useStore(prefs, (s) => s.get());
  return (
    <>
      <SettingRow name="Theme" description={`Shortcut: ${displayShortcut(shortcutInEffect('toggleTheme', p.keymap), apple)}`}>
        {(ids) => <ChoiceSelect ids={ids} value={p.theme} choices={THEME_CHOICES} onChange={(theme) => prefs.set({ theme })} />}
      </SettingRow>
      <SettingRow name="Font for new pages" description="Each page can still change its own font from its menu.">
        {(ids) => <ChoiceSelect ids={ids} value={p.defaultFont} choices={FONT_CHOICES} onChange={(defaultFont) => prefs.set({ defaultFont })} />}
      </SettingRow>
    </>
  );
}

export function StartupSection({ prefs, store }: { prefs: PrefsStore; store: SettingsWorkspace }) {
  const p = useStore(prefs, (s) => s.get());
  const topLevel = useStore(store, (s) => s.children(null));
  const pages = useStore(store, (s) => startupPageChoices(s.favorites(), s.children(null)));
  // A start-up page that is gone still shows, so the choice never silently changes.
  const pageChoices = p.startupPage && !pages.some((c) => c.value === p.startupPage) ? [{ value: p.startupPage, label: 'Page not found' }, ...pages] : pages;
  return (
    <>
      <SettingRow
        name="When the app opens, show"
        description="Opening a link to a page always shows that page. With the intro on, the app opens on Neural Maps instead."
      >
        {(ids) => <ChoiceSelect ids={ids} value={p.startup} choices={STARTUP_CHOICES} onChange={(choice) => prefs.set(startupPatch(choice, prefs.get(), topLevel))} />}
      </SettingRow>
      {p.startup === 'page' && (
        <SettingRow name="Page">
          {(ids) =>
            pageChoices.length === 0 ? (
              <span className="setting-value">No pages yet</span>
            ) : (
              <ChoiceSelect ids={ids} value={p.startupPage ?? ''} choices={pageChoices} onChange={(startupPage) => prefs.set({ startupPage })} />
            )
          }
        </SettingRow>
      )}
      <SettingRow name="Play intro on launch" description="A short start-up sequence, then your most recent neural map. Any key or click skips it.">
        {(ids) => <Switch ids={ids} checked={p.intro} onChange={(intro) => prefs.set({ intro })} />}
      </SettingRow>
      {p.intro && <SettingRow name="Intro sound">{(ids) => <Switch ids={ids} checked={p.introSound} onChange={(introSound) => prefs.set({ introSound })} />}</SettingRow>}
    </>
  );
}

const LOCALES = localeChoices();

export function RegionSection({ prefs }: { prefs: PrefsStore }) {
  const p = useStore(prefs, (s) => s.get());
  return (
    <>
      <SettingRow name="Interface language" description="The interface is in English. Other languages are planned.">
        {() => <span className="setting-value">English</span>}
      </SettingRow>
      <SettingRow name="Date and number format" description={formatExample(localeInEffect(p))}>
        {(ids) => <ChoiceSelect ids={ids} value={p.locale} choices={LOCALES} onChange={(locale) => prefs.set({ locale })} />}
      </SettingRow>
      <SettingRow name="First day of the week" description="Used by calendars and date pickers.">
        {(ids) => <ChoiceSelect ids={ids} value={p.weekStart} choices={WEEK_CHOICES} onChange={(weekStart) => prefs.set({ weekStart })} />}
      </SettingRow>
    </>
  );
}

export function NotificationsSection({ prefs }: { prefs: PrefsStore }) {
  // Redrawn by the empty write after the permission answer.
  useStore(prefs, (s) => s.get());
  const [asking, setAsking] = useState(false);
  const status = notificationStatus();
  const ask = async () => {
    setAsking(true);
    try {
      await Notification.requestPermission();
    } catch {
      // An engine that refuses to ask leaves the status as it is.
    } finally {
      setAsking(false);
      prefs.set({});
    }
  };
  return (
    <SettingRow name="Reminder notifications">
      {() => (
        <span className="setting-inline">
          <span className="setting-value">{NOTIFICATION_TEXT[status]}</span>
          {status === 'default' && (
            <button type="button" className="btn btn-small" disabled={asking} onClick={() => void ask()}>
              Turn on
            </button>
          )}
        </span>
      )}
    </SettingRow>
  );
}
