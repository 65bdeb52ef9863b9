// What the property list on top of a row or template page shows.
import type { Database, Property } from '../model/types';

/** The properties listed: every one but the title, in order. */
export function listedProperties(database: Database): Property[] {
  return database.properties.filter((p) => p.type !== 'title');
}

/** The name a template's banner links to: the database's, else the host page's title, else "Untitled". */
export function templateBannerName(database: Pick<Database, 'name'>, hostTitle: string | null | undefined): string {
  return database.name || hostTitle || 'Untitled';
}

export const TEMPLATE_BANNER_BEFORE = "You're editing a template in ";
export const TEMPLATE_BANNER_AFTER = '. New pages made from it get these properties and this content.';
