/** Someone or some page a comment may mention with "@". */
export interface MentionOffer {
  readonly kind: 'person' | 'page';
  readonly id: string;
  readonly name: string;
}

export const MAX_OFFERS = 6;

/** The characters typed after an "@" that opens a mention, or nothing when the caret is not in one. */
export function mentionQuery(beforeCaret: string): { start: number; query: string } | null {
  const match = /(^|\s)@([^\s@]*)$/.exec(beforeCaret);
  if (!match) return null;
  return { start: beforeCaret.length - match[2].length - 1, query: match[2] };
}

/** The people whose name starts with the query, ignoring case, at most six. */
export function peopleOffers(people: readonly { id: string; name: string }[], query: string): MentionOffer[] {
  const q = query.toLowerCase();
  return people
    .filter((p) => p.name && p.name.toLowerCase().startsWith(q))
    .slice(0, MAX_OFFERS)
    .map((p) => ({ kind: 'person', id: p.id, name: p.name }));
}

/** Replaces the "@" and what was typed after it by "@{name} "; gives the new text and caret. */
export function takeOffer(text: string, caret: number, start: number, name: string): { text: string; caret: number } {
  const inserted = `@${name} `;
  return { text: text.slice(0, start) + inserted + text.slice(caret), caret: start + inserted.length };
}

/** The ids of the remembered offers whose "@{name}" still occurs in the text, each once. */
export function mentionedIds(text: string, remembered: readonly MentionOffer[], kind: MentionOffer['kind']): string[] {
  const ids: string[] = [];
  for (const offer of remembered) {
    if (offer.kind === kind && !ids.includes(offer.id) && text.includes(`@${offer.name}`)) ids.push(offer.id);
  }
  return ids;
}

/** A piece of a message: plain text, or a mention of a known person or page. */
export type MessagePiece = { readonly text: string } | { readonly text: string; readonly mention: MentionOffer };

/**
 * Splits a message into plain text and mentions of the given people and pages;
 * longer names are matched first, so "@Ann Lee" wins over "@Ann".
 */
export function messagePieces(text: string, known: readonly MentionOffer[]): MessagePiece[] {
  const names = known.filter((k) => k.name).sort((a, b) => b.name.length - a.name.length);
  const pieces: MessagePiece[] = [];
  let plain = '';
  let i = 0;
  while (i < text.length) {
    const hit = text[i] === '@' ? names.find((k) => text.startsWith(k.name, i + 1)) : undefined;
    if (!hit) {
      plain += text[i++];
      continue;
    }
    if (plain) pieces.push({ text: plain });
    plain = '';
    pieces.push({ text: `@${hit.name}`, mention: hit });
    i += hit.name.length + 1;
  }
  if (plain) pieces.push({ text: plain });
  return pieces;
}
