// The end of a cancelled import.

export const CANCELLED = 'Import cancelled.';

/** The failure a cancelled import ends with; nothing it made is left behind. */
export class ImportCancelled extends Error {
  constructor() {
    super(CANCELLED);
    this.name = 'ImportCancelled';
  }
}
