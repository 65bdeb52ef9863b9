import { useState } from 'react';
import { X } from 'lucide-react';
import { isApplePlatform } from '../../core/prefs/keys';
import { prefs as windowPrefs, type PrefsStore } from '../../core/prefs/prefs';
import { openingSection, settingsSections, type SettingsSectionId } from '../../core/prefs/settings';
import { Dialog } from '../common/Dialog';
import { AccountSection, AppearanceSection, NotificationsSection, RegionSection, StartupSection, type SettingsWorkspace } from './sections';
import { ShortcutSettings } from './ShortcutSettings';
import './settings.css';

// Members and data have their own views in later work; until then they are not listed.
const AVAILABLE: readonly SettingsSectionId[] = ['account', 'appearance', 'startup', 'region', 'shortcuts', 'notifications'];

export interface SettingsDialogProps {
  /** The workspace store: its name and pages for the account and start-up sections. */
  store: SettingsWorkspace;
  /** The section to open on; "account" when none or an unknown one. */
  section?: string;
  onClose: () => void;
  /** The preferences to edit; the window's own unless a test gives another. */
  prefs?: PrefsStore;
  apple?: boolean;
}

/** "Settings": a list of sections and one section shown at a time. */
export function SettingsDialog({ store, section, onClose, prefs = windowPrefs, apple = isApplePlatform() }: SettingsDialogProps) {
  const ctx = { shared: false, available: AVAILABLE };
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
        {shown.id === 'account' && <AccountSection prefs={prefs} store={store} />}
        {shown.id === 'appearance' && <AppearanceSection prefs={prefs} apple={apple} />}
        {shown.id === 'startup' && <StartupSection prefs={prefs} store={store} />}
        {shown.id === 'region' && <RegionSection prefs={prefs} />}
        {shown.id === 'shortcuts' && <ShortcutSettings prefs={prefs} apple={apple} />}
        {shown.id === 'notifications' && <NotificationsSection prefs={prefs} />}
      </section>
    </Dialog>
  );
}
