// Which view a map page shows, "canvas" or "outline", per page in the window's
// session storage: it survives a reload of the window, not a restart.

export type ViewChoice = 'canvas' | 'outline';

type SessionLike = Pick<Storage, 'getItem' | 'setItem'>;

const session = (): SessionLike | null => (typeof sessionStorage === 'undefined' ? null : sessionStorage);

export function readViewChoice(pageId: string | undefined, storage: SessionLike | null = session()): ViewChoice {
  if (!pageId) return 'canvas';
  try {
    return storage?.getItem(`nm-view-${pageId}`) === 'outline' ? 'outline' : 'canvas';
  } catch {
    return 'canvas';
  }
}

export function writeViewChoice(pageId: string | undefined, choice: ViewChoice, storage: SessionLike | null = session()): void {
  if (!pageId) return;
  try {
    storage?.setItem(`nm-view-${pageId}`, choice);
  } catch {
    // Storage refused: the choice lasts until the view closes.
  }
}
