// The text-like cell editor (title, text, url, email, phone).
import type { PropertyType } from '../model/types';
import { isEmail, normaliseLink } from './links';

export type TextLikeType = Extract<PropertyType, 'title' | 'text' | 'url' | 'email' | 'phone'>;

export const EMAIL_WARNING = "That doesn't look like an email address";
export const LINK_WARNING = 'Only web, mail and phone links can be opened';

export function textPlaceholder(type: TextLikeType): string {
  switch (type) {
    case 'url':
      return 'Type or paste a link';
    case 'email':
      return 'name@example.com';
    case 'phone':
      return 'Phone number';
    default:
      return 'Empty';
  }
}

/** Only the text type keeps line breaks; the others drop them as they are typed. */
export function typedText(type: TextLikeType, text: string): string {
  return type === 'text' ? text : text.replace(/[\r\n]+/g, '');
}

/** The warning under a text that is not blank, or null. The text is saved either way. */
export function textWarning(type: TextLikeType, text: string): string | null {
  const t = text.trim();
  if (t === '') return null;
  if (type === 'email' && !isEmail(t)) return EMAIL_WARNING;
  if (type === 'url' && normaliseLink(t) === null) return LINK_WARNING;
  return null;
}

/**
 * The value written when the editor closes: the title as typed (the page
 * title), text as typed, the others trimmed; an empty text is no value.
 */
export function textValueOnClose(type: TextLikeType, text: string): string | null {
  if (type === 'title') return text;
  const value = type === 'text' ? text : text.trim();
  return value === '' ? null : value;
}
