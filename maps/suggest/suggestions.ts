import { Listenable } from '../../core/shared/listenable';
import type { Point, Positions } from '../layouts';
import type { MapStore } from '../store';
import type { MapNode } from '../types';
import type { CurveLine } from '../canvas/curves';
import { acceptedMessage, acceptProposal, toggleRow, type Accepted } from './accept';
import { ghostLines, ghostNode, ghostId, placeGhosts, ROOT } from './ghosts';
import { isEmptyProposal, type MapContext, type Proposal, type RequestOptions } from './proposal';

// The suggestions of one open map view: the request under way, the proposal
// on show with its rejected rows, and the ghosts it draws. Nothing is written
// to the map until the user accepts.

export interface Busy {
  readonly label: string;
  /** Pages read so far, for a long PDF. */
  readonly done?: number;
  readonly total?: number;
}

export interface GhostDrawing {
  readonly nodes: readonly MapNode[];
  readonly positions: Positions;
  readonly lines: readonly CurveLine[];
}

/** How the session talks to the view: messages and where cards stand. */
export interface SuggestionHost {
  say(message: string, options?: { duration?: number; action?: { label: string; run: () => void } }): void;
  /** The final position of every card on the canvas. */
  positions(): ReadonlyMap<string, Point>;
  sizeOf(id: string): { w: number; h: number };
}

const NO_GHOSTS: GhostDrawing = Object.freeze({ nodes: [], positions: new Map(), lines: [] });

/** One per open map view; the view reads it through `useStore`. */
export class SuggestionSession extends Listenable {
  private current: Proposal | null = null;
  private rejectedKeys: ReadonlySet<string> = new Set();
  private remembered: ReadonlyMap<string, Point> = new Map();
  private running: { busy: Busy; abort: AbortController } | null = null;
  private drawing: GhostDrawing = NO_GHOSTS;
  /** Where every proposed idea would stand, drawn or not: accepted ideas take these places. */
  private planned: Positions = new Map();
  private disposed = false;

  constructor(
    private readonly store: MapStore,
    private readonly host: SuggestionHost,
  ) {
    super();
  }

  get proposal(): Proposal | null {
    return this.current;
  }
  get rejected(): ReadonlySet<string> {
    return this.rejectedKeys;
  }
  get busy(): Busy | null {
    return this.running?.busy ?? null;
  }
  get ghosts(): GhostDrawing {
    return this.drawing;
  }

  /**
   * Sends a request; while it runs the view is busy. Its proposal replaces any
   * other, or, when it holds nothing, its title is shown as a message.
   */
  async request(label: string, send: (context: MapContext, options: RequestOptions) => Promise<Proposal>): Promise<Proposal | null> {
    if (this.running) return null;
    const abort = new AbortController();
    this.running = { busy: { label }, abort };
    this.emit();
    try {
      const proposal = await send(
        { snapshot: this.store.snapshot(), store: this.store },
        {
          signal: abort.signal,
          progress: (done, total) => {
            if (this.running?.abort !== abort) return;
            this.running = { busy: { label, done, total }, abort };
            this.emit();
          },
        },
      );
      if (abort.signal.aborted || this.disposed) return null;
      this.running = null;
      if (isEmptyProposal(proposal)) {
        this.host.say(proposal.title);
        this.emit();
        return null;
      }
      this.show(proposal);
      return proposal;
    } catch (error) {
      if (this.running?.abort === abort) this.running = null;
      if (!abort.signal.aborted && !this.disposed) this.host.say(error instanceof Error && error.message ? error.message : 'Couldn’t get suggestions');
      this.emit();
      return null;
    }
  }

  /** Stops the request under way; nothing it found is shown. */
  cancel(): void {
    if (!this.running) return;
    this.running.abort.abort();
    this.running = null;
    this.emit();
  }

  /** Shows a proposal: cards' final positions are remembered for the ghosts, and earlier rejections forgotten. */
  show(proposal: Proposal): void {
    const remembered = new Map(this.host.positions());
    const central = this.store.centralId;
    const at = central ? remembered.get(central) : undefined;
    if (at) remembered.set(ROOT, at);
    this.remembered = remembered;
    this.current = proposal;
    this.rejectedKeys = new Set();
    this.redraw();
  }

  /** Rejects a kept row or keeps a rejected one. */
  toggle(key: string): void {
    if (!this.current) return;
    this.rejectedKeys = toggleRow(this.current, this.rejectedKeys, key);
    this.redraw();
  }

  /** Drops the proposal ("Reject all", "Dismiss suggestions", "Close"). */
  dismiss(): void {
    if (!this.current) return;
    this.current = null;
    this.rejectedKeys = new Set();
    this.redraw();
  }

  /** Adds what is kept (everything with `all`) in one undo step; the view selects what was made. */
  accept(all = false): Accepted | null {
    const proposal = this.current;
    if (!proposal) return null;
    const accepted = acceptProposal(this.store, proposal, all ? new Set() : this.rejectedKeys, this.planned);
    this.dismiss();
    this.host.say(acceptedMessage(proposal, accepted), { duration: 6000, action: { label: 'Undo', run: () => this.store.undo.undo() } });
    return accepted;
  }

  /** A summary becomes its idea's description. */
  useSummary(): void {
    const summary = this.current?.summary;
    if (!summary) return;
    this.store.updateNode(summary.nodeId, { description: summary.text });
    this.dismiss();
    this.host.say('Summary saved as the idea’s description', { duration: 5000, action: { label: 'Undo', run: () => this.store.undo.undo() } });
  }

  override dispose(): void {
    super.dispose();
    this.disposed = true;
    this.running?.abort.abort();
    this.running = null;
  }

  private redraw(): void {
    const proposal = this.current;
    if (!proposal) {
      this.planned = new Map();
      this.drawing = NO_GHOSTS;
    } else {
      const snap = this.store.snapshot();
      this.planned = placeGhosts(proposal, this.remembered, (id) => snap.parentOf.get(id) ?? null, (id) => this.host.sizeOf(id));
      const shown = proposal.nodes.filter((n) => !this.rejectedKeys.has(n.key) && this.planned.has(ghostId(n.key)));
      this.drawing = {
        nodes: shown.map(ghostNode),
        positions: new Map(shown.map((n) => [ghostId(n.key), this.planned.get(ghostId(n.key))!])),
        lines: ghostLines(proposal, this.rejectedKeys),
      };
    }
    this.emit();
  }
}
