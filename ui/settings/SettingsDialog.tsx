import { useState, type ReactNode } from 'react';
import { X } from 'lucide-react';
import { isApplePlatform } from '../../core/prefs/keys';
import { prefs as windowPrefs, type PrefsStore } from '../../core/prefs/prefs';
import { openingSection, settingsSections, type SettingsSectionId } from '../../core/prefs/settings';
import { Dialog } from '../common/Dialog';
import { AccountSection, AppearanceSection, NotificationsSection, RegionSection, StartupSection, type SettingsWorkspace } from './sections';
import { ShortcutSettings } from './ShortcutSettings';
import './settings.css';

// Members and data are drawn by their own features; each is listed only when its view is given.
const BUILT_IN: readonly SettingsSectionId[] = ['account', 'appearance', 'startup', 'region', 'shortcuts', 'notifications'];

export interface SettingsDialogProps {
  /** The workspace store: its name and pages for the account and start-up sections. */
  store: SettingsWorkspace;
  /** The section to open on; "account" when none or an unknown one. */
  section?: string;
  onClose: () => void;
  /** The preferences to edit; the window's own unless a test gives another. */
  prefs?: PrefsStore;
  apple?: boolean;
  /** Views of the sections drawn elsewhere ("members" of a shared workspace, "data" of backups). */
  extraSections?: Partial<Record<'members' | 'data', () => ReactNode>>;
  /** Draws the account section around (or instead of) the built-in one; server mode adds the account there. */
  account?: (builtIn: ReactNode) => ReactNode;
}

/** "Settings": a list of sections and one section shown at a time. */
export function SettingsDialog({ store, section, onClose, prefs = windowPrefs, apple = isApplePlatform(), extraSections = {}, account }: SettingsDialogProps) {
  const extra = (Object.keys(extraSections) as ('members' | 'data')[]).filter((id) => extraSections[id]);
  const ctx = { shared: extra.includes('members'), available: [...BUILT_IN, ...extra] };
  const [current, setCurrent] = useState<SettingsSectionId>(() => openingSection(section, ctx));
  const sections = settingsSections(ctx);
  const shown = sections.find((s) => s.id === current) ?? sections[0];

  return (
    <Dialog label="Settings" onClose={onClose} className="settings-dialog" initialFocus={`[data-section="${shown.id}"]`}>
      <nav className="settings-nav" aria-label="Settings sections">
        <h2 className="settings-title">Settings</h2>
        <ul>
          {sections.map((s) => (
            <li key={s.id}>
              <button
                type="button"
                data-section={s.id}
                className={`settings-nav-item${s.id === shown.id ? ' active' : ''}`}
                aria-current={s.id === shown.id ? 'page' : undefined}
                onClick={() => setCurrent(s.id)}
              >
                {s.label}
              </button>
            </li>
          ))}
        </ul>
      </nav>
      <section className="settings-body" aria-labelledby="settings-section-title">
        <div className="settings-body-head">
          <h2 id="settings-section-title">{shown.label}</h2>
          <button type="button" className="icon-btn settings-close" aria-label="Close" title="Close" onClick={onClose}>
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        {shown.id === 'account' && (account ? account(<AccountSection prefs={prefs} store={store} />) : <AccountSection prefs={prefs} store={store} />)}
        {shown.id === 'appearance' && <AppearanceSection prefs={prefs} apple={apple} />}
        {shown.id === 'startup' && <StartupSection prefs={prefs} store={store} />}
        {shown.id === 'region' && <RegionSection prefs={prefs} />}
        {shown.id === 'shortcuts' && <ShortcutSettings prefs={prefs} apple={apple} />}
        {shown.id === 'notifications' && <NotificationsSection prefs={prefs} />}
        {(shown.id === 'members' || shown.id === 'data') && extraSections[shown.id]?.()}
      </section>
    </Dialog>
  );
}
