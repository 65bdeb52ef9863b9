import type { Plugin } from 'prosemirror-state';
import { yCursorPlugin } from 'y-prosemirror';
import type { EditorHost } from '../host';

interface PresenceUser {
  name?: string;
  color?: string;
}

const COLOUR = /^#[0-9a-fA-F]{6}$/;

function colourOf(user: PresenceUser): string {
  return typeof user.color === 'string' && COLOUR.test(user.color) ? user.color : '#2383e2';
}

/** A collaborator's caret: a bar in their colour with their name. */
export function collabCaret(user: PresenceUser): HTMLElement {
  const caret = document.createElement('span');
  caret.className = 'collab-caret';
  caret.style.borderColor = colourOf(user);
  const label = document.createElement('span');
  label.className = 'collab-caret-label';
  label.style.backgroundColor = colourOf(user);
  label.textContent = typeof user.name === 'string' ? user.name : '';
  caret.append(label);
  return caret;
}

/** Collaborators' carets, only for a page body in a shared workspace. */
export function presencePlugins(host: EditorHost | null, depth: number, bound: boolean): Plugin[] {
  if (!host || depth !== 0 || !bound) return [];
  const presence = host.presence?.();
  if (!presence?.awareness) return [];
  const awareness = presence.awareness as Parameters<typeof yCursorPlugin>[0];
  awareness.setLocalStateField('user', presence.user);
  return [
    yCursorPlugin(awareness, {
      cursorBuilder: collabCaret,
      selectionBuilder: (user: PresenceUser) => ({ class: 'collab-selection', style: `background-color: ${colourOf(user)}33` }),
    }),
  ];
}
