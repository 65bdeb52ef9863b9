// Plain stand-ins for the shell's menu and pop-over, for the views' tests: what they hold and run is what the tests look at.
import type { KitDialogProps, KitMenuProps, KitPopoverProps, ViewKit } from './kit';

function TestMenu({ label, entries, onClose }: KitMenuProps) {
  return (
    <div role="menu" aria-label={label}>
      {entries.map((e) =>
        e.kind === 'separator' || e.kind === 'custom' ? null : e.kind === 'section' ? (
          <div key={e.id}>{e.label}</div>
        ) : (
          <button
            key={e.id}
            type="button"
            role="menuitem"
            aria-disabled={e.disabled || undefined}
            onClick={() => {
              if (e.disabled) return;
              onClose();
              e.run();
            }}
          >
            {e.label}
          </button>
        ),
      )}
    </div>
  );
}
function TestPopover({ label, children }: KitPopoverProps) {
  return (
    <div role="dialog" aria-label={label}>
      {children}
    </div>
  );
}
export function TestDialog({ label, title, children }: KitDialogProps) {
  return (
    <div role="dialog" aria-modal="true" aria-label={label}>
      {title && <h2>{title}</h2>}
      {children}
    </div>
  );
}
export const testKit: ViewKit = { Menu: TestMenu, Popover: TestPopover, Dialog: TestDialog };
