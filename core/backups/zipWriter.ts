import { deflateSync, Zip, ZipDeflate, ZipPassThrough, type DeflateOptions } from 'fflate';
import type { TimeSlicer } from './timeSlice';

// Deflating this much at level 6 takes a millisecond or two, so no slice runs long.
const CHUNK = 64 * 1024;

/**
 * An entry small enough to deflate in one call. A streaming deflater sets up
 * its buffers for each entry, which for thousands of small documents cost more
 * than the compression itself.
 */
class DeflatedEntry extends ZipPassThrough {
  constructor(
    filename: string,
    private readonly level: DeflateOptions['level'],
  ) {
    super(filename);
    this.compression = 8;
  }

  protected override process(chunk: Uint8Array<ArrayBuffer>, final: boolean): void {
    this.ondata(null, deflateSync(chunk, { level: this.level }), final);
  }
}

/**
 * A zip built entry by entry, each entry deflated in small chunks with a pause
 * between slices, so a large archive never holds the window for long.
 */
export class ZipWriter {
  private readonly chunks: Uint8Array[] = [];
  private readonly zip: Zip;
  private failure: Error | null = null;
  private done = false;

  constructor(
    private readonly slicer: TimeSlicer,
    private readonly level: DeflateOptions['level'] = 6,
  ) {
    this.zip = new Zip((error, chunk, final) => {
      if (error) this.failure = error;
      else this.chunks.push(chunk);
      if (final) this.done = true;
    });
  }

  async add(name: string, data: Uint8Array): Promise<void> {
    if (data.length <= CHUNK) {
      const entry = new DeflatedEntry(name, this.level);
      this.zip.add(entry);
      entry.push(data, true);
      this.check();
      await this.slicer.tick();
      return;
    }
    const entry = new ZipDeflate(name, { level: this.level });
    this.zip.add(entry);
    for (let at = 0; at < data.length; at += CHUNK) {
      const end = Math.min(at + CHUNK, data.length);
      entry.push(data.subarray(at, end), end === data.length);
      this.check();
      await this.slicer.tick();
    }
    this.check();
  }

  /** The archive's bytes; nothing may be added afterwards. */
  async finish(): Promise<Uint8Array> {
    this.zip.end();
    this.check();
    if (!this.done) throw new Error('The backup could not be zipped');
    let size = 0;
    for (const chunk of this.chunks) size += chunk.length;
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of this.chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
      await this.slicer.tick();
    }
    this.chunks.length = 0;
    await this.slicer.tick();
    return bytes;
  }

  private check(): void {
    if (this.failure) throw this.failure;
  }
}
