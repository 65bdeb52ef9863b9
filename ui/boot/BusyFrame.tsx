/** The empty frame shown while the workspace opens. */
export function BusyFrame() {
  return (
    <div className="busy-frame" aria-busy="true" aria-label="Opening your workspace">
      <div className="busy-sidebar" />
      <div className="busy-main" />
    </div>
  );
}
