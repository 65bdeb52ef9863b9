/** What the shell's single dialog slot can show; opening one replaces any other. */
export type DialogRequest =
  | { kind: 'search'; mode: 'search' | 'quick' }
  | { kind: 'settings'; section?: string }
  | { kind: 'shortcuts' }
  | { kind: 'trash' }
  | { kind: 'templates'; parentId: string | null }
  | { kind: 'import'; parentId: string | null }
  | { kind: 'export'; pageId: string }
  | { kind: 'move'; pageIds: string[] }
  | { kind: 'history'; pageId: string }
  | { kind: 'account'; mode: 'login' | 'signup'; then?: () => void }
  | { kind: 'newWorkspace' }
  | { kind: 'invite'; token: string }
  | { kind: 'share'; pageId: string; tab?: string };

type Listener = () => void;

/** The slot itself: one request or none. */
export class DialogSlot {
  private current: DialogRequest | null = null;
  private readonly listeners = new Set<Listener>();

  open(request: DialogRequest): void {
    this.current = request;
    this.emit();
  }

  close(): void {
    if (this.current === null) return;
    this.current = null;
    this.emit();
  }

  get(): DialogRequest | null {
    return this.current;
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private emit(): void {
    for (const l of [...this.listeners]) l();
  }
}

/** The window's dialog slot. */
export const dialogs = new DialogSlot();
