import { inDesktopApp } from '../../core/platform/desktop';

/** Shown when the workspace cannot open; final until the window reloads. */
export function FailurePage({ error }: { error: unknown }) {
  return (
    <main className="failure-page">
      <div role="alert" className="failure-card">
        <h1>Couldn't open your workspace</h1>
        <p className="failure-message">{errorText(error)}</p>
        <p className="failure-hint">{storageHint()}</p>
      </div>
    </main>
  );
}

/** Why storage may be closed, in words true of where the app runs. */
function storageHint(): string {
  return inDesktopApp()
    ? 'Tesk may not be able to write to its data folder (for example when the disk is full or the folder is read-only).'
    : 'Your browser may be blocking local storage (for example in a private window).';
}

/** The error's message, or its text when it has none. */
export function errorText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'object' && error !== null && 'message' in error && typeof error.message === 'string' && error.message) return error.message;
  return String(error);
}
