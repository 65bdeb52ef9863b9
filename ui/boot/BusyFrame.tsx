import { prefs } from '../../core/prefs/prefs';

/** The empty frame shown while the workspace opens, shaped like the shell that follows. */
export function BusyFrame() {
  const { sidebarCollapsed, sidebarWidth } = prefs.get();
  return (
    <div className="busy-frame" aria-busy="true" aria-label="Opening your workspace">
      {!sidebarCollapsed && <div className="busy-sidebar" style={{ width: sidebarWidth }} />}
      <div className="busy-main" />
    </div>
  );
}
