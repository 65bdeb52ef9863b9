/** The starting address of a published page, made from its title ("Über Café!" → "uber-cafe"). */
export function slugFromTitle(title: string): string {
  const slug = title
    .toLowerCase()
    .normalize('NFKD')
    // Decomposing can bring capitals back ("№" → "No").
    .toLowerCase()
    .replace(/[^\p{L}\p{N}_\s-]/gu, '')
    .trim()
    .replace(/[\s_]+/g, '-')
    .replace(/-+/g, '-')
    .slice(0, 50);
  return slug || 'page';
}

/** What the address field keeps of each edit: lower case a–z, digits and "-". */
export function cleanSlugInput(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9-]/g, '-');
}

/** The shortest address that can be published. */
export const MIN_SLUG = 3;
