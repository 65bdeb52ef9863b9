import type { TextRecord, TextStore } from './textStore';

/** How many stored texts are read at a time when the rest are read after start-up. */
const FILL_BATCH = 250;

/**
 * The page texts an index knows: the texts read or set so far, and when every stored text was taken. Read
 * all at once, or, where the versions are kept (`lazy`), only as they are needed: the versions tell what
 * changed since a stored index without reading the texts themselves.
 */
export class IndexTexts {
  private readonly texts = new Map<string, TextRecord>();
  private readonly versions = new Map<string, number>();
  /** Texts being read, by page. */
  private readonly reading = new Map<string, Promise<void>>();
  private stopped = false;

  constructor(
    private readonly db: TextStore,
    readonly lazy: boolean,
    /** Whether a page belongs to this workspace: the texts database is shared by every workspace on the device. */
    private readonly known: (id: string) => boolean,
  ) {}

  get(id: string): TextRecord | undefined {
    return this.texts.get(id);
  }

  /** When the page's stored (or set) text was taken; 0 without one. */
  at(id: string): number {
    return this.texts.get(id)?.at ?? this.versions.get(id) ?? 0;
  }

  /** Whether a page has a stored text that has not been read yet. */
  needs(id: string): boolean {
    return this.lazy && !this.texts.has(id) && this.versions.has(id);
  }

  set(record: TextRecord): void {
    this.texts.set(record.id, record);
    this.versions.set(record.id, record.at);
  }

  delete(id: string): void {
    this.texts.delete(id);
    this.versions.delete(id);
  }

  /** When each stored text of this workspace was taken, as far as is known. */
  versionList(): [string, number][] {
    return [...this.versions];
  }

  /** Versions read at start in place of the texts; a text set meanwhile is newer. */
  useVersions(versions: ReadonlyMap<string, number>): void {
    for (const [id, at] of versions) if (this.known(id) && !this.texts.has(id)) this.versions.set(id, at);
  }

  /** Every stored text, with the kept versions brought in line with them. */
  async readAll(versions: ReadonlyMap<string, number> | null): Promise<void> {
    const records = await this.db.readAll();
    if (this.stopped) return;
    this.take(records);
    void this.db.writeVersions(records, versions);
  }

  /** Reads the stored texts of these pages that are not here yet, each once however often asked. */
  read(ids: readonly string[]): Promise<void> {
    const waits: Promise<void>[] = [];
    const wanted: string[] = [];
    for (const id of ids) {
      const pending = this.reading.get(id);
      if (pending !== undefined) waits.push(pending);
      else if (this.needs(id)) wanted.push(id);
    }
    if (wanted.length > 0) {
      const read = this.db.readMany(wanted).then((records) => {
        for (const id of wanted) this.reading.delete(id);
        if (this.stopped) return;
        this.take(records);
        // a version whose text is missing claims nothing
        for (const id of wanted) if (!this.texts.has(id)) this.versions.delete(id);
      });
      for (const id of wanted) this.reading.set(id, read);
      waits.push(read);
    }
    return Promise.all(waits).then(() => undefined);
  }

  /** Reads the texts not read yet in batches, yielding between them so other work waits a batch at most. */
  async fill(yieldSlice: () => Promise<void>): Promise<void> {
    let after: string | null = null;
    do {
      const batch: { records: TextRecord[]; next: string | null } = await this.db.readBatch(after, FILL_BATCH);
      if (this.stopped) return;
      this.take(batch.records);
      after = batch.next;
      await yieldSlice();
    } while (after !== null && !this.stopped);
  }

  /** Reads nothing more. */
  stop(): void {
    this.stopped = true;
  }

  private take(records: readonly TextRecord[]): void {
    for (const record of records) {
      // a text set meanwhile is newer than the stored one
      if (!this.known(record.id) || this.texts.has(record.id)) continue;
      this.set(record);
    }
  }
}
