/** The window title of a route that is not a page. */
export function routeTitle(kind: 'home' | 'inbox' | 'maps'): string {
  if (kind === 'inbox') return 'Inbox – Tesk';
  if (kind === 'maps') return 'Neural Maps – Tesk';
  return 'Home – Tesk';
}

/** A page's window title: its icon and a space when it has one, then its title or "Untitled". */
export function pageTitle(page: { title: string; icon: string | null }): string {
  const title = page.title.trim() === '' ? 'Untitled' : page.title;
  return page.icon ? `${page.icon} ${title}` : title;
}

/** A title as shown in lists and breadcrumbs. */
export function displayTitle(title: string): string {
  return title.trim() === '' ? 'Untitled' : title;
}
