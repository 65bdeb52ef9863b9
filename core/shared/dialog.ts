import { Listenable } from './listenable';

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
  | { kind: 'account'; mode: 'login' | 'signup'; then?: () => void; invite?: string }
  | { kind: 'newWorkspace' }
  | { kind: 'invite'; token: string }
  | { kind: 'share'; pageId: string; tab?: string };

/** The slot itself: one request or none. */
export class DialogSlot extends Listenable {
  private current: DialogRequest | null = null;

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
}

/** The window's dialog slot. */
export const dialogs = new DialogSlot();
