import type { Node as PmNode } from 'prosemirror-model';

// Small DOM helpers shared by the plain node views.

/** An element with attributes and, optionally, text. */
export function h<K extends keyof HTMLElementTagNameMap>(tag: K, attrs: Record<string, string> = {}, text?: string): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
  if (text !== undefined) el.textContent = text;
  return el;
}

/** Mirrors a block's id and colour on its element. */
export function setShared(el: HTMLElement, node: PmNode): void {
  const id = node.attrs.id as string | null | undefined;
  if (id) el.setAttribute('data-id', id);
  else el.removeAttribute('data-id');
  const colour = node.attrs.blockColor as string | null | undefined;
  if (colour) el.setAttribute('data-block-color', colour);
  else el.removeAttribute('data-block-color');
}

/**
 * A view drawn from its node: draws it now and, given a node of the same type,
 * takes it in place and draws again. `node()` is the latest one.
 */
export function drawnFrom(node: PmNode, render: (n: PmNode) => void): { node: () => PmNode; update: (n: PmNode) => boolean } {
  let current = node;
  render(node);
  return {
    node: () => current,
    update: (n) => {
      if (n.type !== current.type) return false;
      current = n;
      render(n);
      return true;
    },
  };
}

/** Writes text to the clipboard; false when the clipboard refused. */
export async function writeClipboardText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
