// Needs the document, so it lives with the browser helpers rather than the pure ones in core/shared.
/** Keeps Tab inside a dialog: past its last control focus goes to the first, and Shift+Tab back. */
export function wrapTab(event: { key: string; shiftKey: boolean; preventDefault(): void }, controls: readonly HTMLElement[]): void {
  if (event.key !== 'Tab' || controls.length === 0) return;
  const first = controls[0];
  const last = controls[controls.length - 1];
  if (event.shiftKey && document.activeElement === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  }
}
