import type { MapSize, Point } from '../layouts';
import { curveOf, pointAt, type Curve, type CurveLine, type CurveStyle } from './curves';
import type { Box } from './mapScene';
import type { PaletteColour } from './palette';
import type { ThemeColours } from './theme';

// The activity layer's life: impulses that travel along curves on each curve's
// own clock and may carry on from the idea they reach, drifting sparks, the
// rings and glows they leave, the link-forming flourish, and the simple marks
// that stand in for cards at far zoom. Pure state over time; the overlay feeds
// it the scene each frame and it draws on the context it is given.

/** What one frame is computed from. */
export interface ActivityInput {
  readonly now: number;
  /** Whether impulses and sparks are scheduled (the animation is on, the page visible, motion allowed). */
  readonly live: boolean;
  readonly zoom: number;
  /** The visible world, enlarged by 60 screen pixels. */
  readonly world: Box;
  readonly pos: ReadonlyMap<string, Point>;
  readonly sizeOf: (id: string) => MapSize;
  readonly lines: readonly CurveLine[];
  readonly linesOf: ReadonlyMap<string, readonly CurveLine[]>;
  readonly style: CurveStyle;
}

export interface Impulse {
  readonly line: CurveLine;
  readonly start: number;
  readonly dur: number;
  /** Runs from b to a. */
  readonly backward: boolean;
  readonly brightness: number;
  readonly depth: number;
}

/** A link formed just now: drawn in over 420 ms, then an impulse crosses it. */
const FORM_MS = 420;
const FORM_IMPULSE_DELAY = 300;
const FORM_IMPULSE_MS = 520;
const FORM_DEPTH = 9;
const FLASH_MS = 600;
const TARGET_GLOW_MS = 650;
const SPARK_SPEED = 18;
const TRAIL = 7;
const TRAIL_STEP = 0.02;
const MAX_GLOWS = 12;

export function loadFactor(cards: number): number {
  return cards > 300 ? 0.45 : 1;
}

/** How often a curve fires, in ms: stronger links fire more often; tree curves count as strength 2. */
export function firingPeriod(line: Pick<CurveLine, 'kind' | 'strength'>, load: number): number {
  const strength = line.kind === 'tree' ? 2 : line.strength;
  return (16000 - strength * 2200) / load;
}

export function impulseDuration(straight: number): number {
  return Math.min(1800, 600 + straight * 1.6);
}

export function easeInOutQuad(t: number): number {
  const u = Math.min(1, Math.max(0, t));
  return u < 0.5 ? 2 * u * u : 1 - (-2 * u + 2) ** 2 / 2;
}

/** The curve parameter where it leaves the box around its start (searching 0..0.7) or enters the one around its end (0.3..1). */
export function borderParam(c: Curve, size: MapSize, end: 'a' | 'b'): number {
  const centre = end === 'a' ? c.a : c.b;
  const inside = (t: number) => {
    const p = pointAt(c, t);
    return Math.abs(p.x - centre.x) <= size.w / 2 && Math.abs(p.y - centre.y) <= size.h / 2;
  };
  let lo = end === 'a' ? 0 : 0.3;
  let hi = end === 'a' ? 0.7 : 1;
  for (let i = 0; i < 14; i++) {
    const mid = (lo + hi) / 2;
    // Searching out of a: inside means the border lies further on; into b: inside means it lies before.
    if (inside(mid) === (end === 'a')) lo = mid;
    else hi = mid;
  }
  return end === 'a' ? lo : hi;
}

const lineMaps = new WeakMap<readonly CurveLine[], Map<string, CurveLine>>();
/** The lines by id, built once per list. */
function linesById(lines: readonly CurveLine[]): Map<string, CurveLine> {
  let map = lineMaps.get(lines);
  if (!map) lineMaps.set(lines, (map = new Map(lines.map((l) => [l.id, l]))));
  return map;
}

function meets(box: Box, a: Point, b: Point): boolean {
  return Math.max(a.x, b.x) >= box.minX && Math.min(a.x, b.x) <= box.maxX && Math.max(a.y, b.y) >= box.minY && Math.min(a.y, b.y) <= box.maxY;
}

export class ActivityLayer {
  readonly impulses: Impulse[] = [];
  private readonly flashes: { id: string; start: number }[] = [];
  private readonly glows: { id: string; start: number }[] = [];
  private readonly forming: { lineId: string; start: number; from: string; fired: boolean }[] = [];
  /** Next firing time per curve id. */
  private readonly due = new Map<string, number>();
  /** Drifting curves and their sparks' positions along them (0..1). */
  private drift = new Map<string, number[]>();
  private nextDrift = 0;
  private last = 0;

  constructor(private readonly random: () => number = Math.random) {}

  /** Whether anything is under way that needs further frames even when not live. */
  get busy(): boolean {
    return this.impulses.length > 0 || this.flashes.length > 0 || this.glows.length > 0 || this.forming.length > 0;
  }

  /** A link was just made between a and b: it draws in, the source flashes, an impulse crosses. */
  formLink(lineId: string, from: string, now: number): void {
    this.forming.push({ lineId, start: now, from, fired: false });
    this.flashes.push({ id: from, start: now });
  }

  /** Advances the clocks to `now`: fires due curves, moves sparks, ends what is over. */
  step(input: ActivityInput): void {
    const { now, live } = input;
    const dt = this.last ? Math.min(48, now - this.last) : 16;
    this.last = now;
    this.endFinished(input);
    this.stepForming(input);
    if (!live) {
      this.drift.clear();
      this.due.clear();
      return;
    }
    const load = loadFactor(input.pos.size);
    const shown: CurveLine[] = [];
    for (const line of input.lines) {
      const a = input.pos.get(line.a);
      const b = input.pos.get(line.b);
      if (a && b && meets(input.world, a, b)) shown.push(line);
    }
    this.stepDrift(input, shown, load, dt);
    const ordinary = this.impulses.filter((i) => i.depth < FORM_DEPTH).length;
    let room = Math.max(2, Math.round(shown.length * 0.05 * load)) - ordinary;
    for (const line of shown) {
      const period = firingPeriod(line, load);
      const due = this.due.get(line.id);
      if (due === undefined) {
        this.due.set(line.id, now + (0.2 + this.random()) * period);
        continue;
      }
      if (due > now) continue;
      this.due.set(line.id, now + (0.7 + this.random() * 0.7) * period);
      if (room <= 0) continue;
      room--;
      const a = input.pos.get(line.a)!;
      const b = input.pos.get(line.b)!;
      this.impulses.push({
        line,
        start: now,
        dur: impulseDuration(Math.hypot(b.x - a.x, b.y - a.y)),
        backward: !line.directed && this.random() < 0.5,
        brightness: 0.75 + (line.kind === 'tree' ? 2 : line.strength) * 0.06,
        depth: 0,
      });
    }
  }

  private stepDrift(input: ActivityInput, shown: readonly CurveLine[], load: number, dt: number): void {
    if (input.now >= this.nextDrift) {
      this.nextDrift = input.now + 5000 + this.random() * 3000;
      const count = input.zoom < 0.3 ? 0 : Math.min(80, Math.round(shown.length * 0.12 * load));
      const pool = [...shown];
      const next = new Map<string, number[]>();
      for (let k = 0; k < count && pool.length > 0; k++) {
        const [line] = pool.splice(Math.floor(this.random() * pool.length), 1);
        const kept = this.drift.get(line.id);
        next.set(line.id, kept ?? Array.from({ length: this.random() < 0.35 ? 2 : 1 }, () => this.random()));
      }
      this.drift = next;
    }
    const byId = linesById(input.lines);
    for (const [id, sparks] of this.drift) {
      const line = byId.get(id);
      const a = line && input.pos.get(line.a);
      const b = line && input.pos.get(line.b);
      if (!a || !b) continue;
      const length = Math.max(1, Math.hypot(b.x - a.x, b.y - a.y));
      for (let i = 0; i < sparks.length; i++) sparks[i] = (sparks[i] + (SPARK_SPEED * dt) / 1000 / length) % 1;
    }
  }

  private stepForming(input: ActivityInput): void {
    for (let i = this.forming.length - 1; i >= 0; i--) {
      const f = this.forming[i];
      const line = linesById(input.lines).get(f.lineId);
      if (!line) {
        // The link was never drawn (undone at once): give up after a second.
        if (input.now - f.start > 1000) this.forming.splice(i, 1);
        continue;
      }
      if (!f.fired && input.now - f.start >= FORM_IMPULSE_DELAY) {
        f.fired = true;
        this.impulses.push({ line, start: input.now, dur: FORM_IMPULSE_MS, backward: line.a !== f.from, brightness: 1.25, depth: FORM_DEPTH });
      }
      if (f.fired && input.now - f.start >= FORM_MS) this.forming.splice(i, 1);
    }
  }

  private endFinished(input: ActivityInput): void {
    const { now } = input;
    for (let i = this.impulses.length - 1; i >= 0; i--) {
      const imp = this.impulses[i];
      if (now - imp.start < imp.dur) continue;
      this.impulses.splice(i, 1);
      const arrived = imp.backward ? imp.line.a : imp.line.b;
      if (!input.pos.has(arrived)) continue;
      if (imp.depth === FORM_DEPTH) this.glows.push({ id: arrived, start: now });
      this.flashes.push({ id: arrived, start: now });
      if (!input.live || imp.depth > 1 || this.random() >= 0.3) continue;
      // Carries on along another curve of the idea it reached, never against a directed link.
      const onward = (input.linesOf.get(arrived) ?? []).filter((l) => l.id !== imp.line.id && input.pos.has(l.a) && input.pos.has(l.b) && !(l.directed && l.b === arrived));
      if (onward.length === 0) continue;
      const line = onward[Math.floor(this.random() * onward.length)];
      this.impulses.push({
        line,
        start: now + 70,
        dur: imp.dur * (0.85 + this.random() * 0.25),
        backward: line.b === arrived,
        brightness: imp.brightness * 0.85,
        depth: imp.depth + 1,
      });
    }
    for (const list of [this.flashes, this.glows]) {
      const life = list === this.flashes ? FLASH_MS : TARGET_GLOW_MS;
      for (let i = list.length - 1; i >= 0; i--) if (now - list[i].start >= life) list.splice(i, 1);
    }
  }

  /** Draws the frame in world units (the context is already transformed). */
  draw(ctx: CanvasRenderingContext2D, input: ActivityInput, extra: ActivityDrawing): void {
    const { now, zoom, pos, sizeOf } = input;
    const c = extra.colours;
    // Glow behind the first selected ideas, and behind a card a new link just reached.
    const glowAt = (id: string, alpha: number) => {
      const p = pos.get(id);
      if (!p) return;
      const r = Math.max(sizeOf(id).w || 160, 120) * 0.95;
      const g = ctx.createRadialGradient(p.x, p.y, 0, p.x, p.y, r);
      g.addColorStop(0, c.glow);
      g.addColorStop(1, 'rgba(0,0,0,0)');
      ctx.globalAlpha = alpha;
      ctx.fillStyle = g;
      ctx.fillRect(p.x - r, p.y - r, 2 * r, 2 * r);
    };
    let glowing = 0;
    for (const id of extra.selection) {
      if (glowing++ >= MAX_GLOWS) break;
      glowAt(id, 1);
    }
    for (const g of this.glows) glowAt(g.id, 1 - (now - g.start) / TARGET_GLOW_MS);

    // Simple marks in place of the cards far zoom hides.
    for (const id of extra.placeholders) {
      const p = pos.get(id);
      if (!p) continue;
      const { w, h } = sizeOf(id);
      const pw = Math.max(w, 60);
      const ph = Math.max(h, 22);
      if (p.x + pw / 2 < input.world.minX || p.x - pw / 2 > input.world.maxX || p.y + ph / 2 < input.world.minY || p.y - ph / 2 > input.world.maxY) continue;
      const dim = extra.dimmed.has(id);
      ctx.fillStyle = c.palette[extra.colourOf(id)];
      ctx.globalAlpha = (dim ? 0.18 : 0.9) * 0.32;
      ctx.fillRect(p.x - pw / 2, p.y - ph / 2, pw, ph);
      ctx.globalAlpha = dim ? 0.25 : 1;
      ctx.beginPath();
      ctx.arc(p.x - pw / 2 + 12, p.y, 5, 0, Math.PI * 2);
      ctx.fill();
    }
    ctx.globalAlpha = 1;

    const curveFor = (line: CurveLine) => {
      const a = pos.get(line.a);
      const b = pos.get(line.b);
      return a && b ? curveOf(line, a, b, input.style) : null;
    };

    // A link forming is drawn in along its length.
    for (const f of this.forming) {
      const line = linesById(input.lines).get(f.lineId);
      const curve = line && curveFor(line);
      if (!curve) continue;
      const upto = Math.min(1, (now - f.start) / FORM_MS);
      ctx.strokeStyle = c.lit;
      ctx.lineWidth = 2 / Math.max(zoom, 0.5);
      ctx.beginPath();
      const from = line.a === f.from ? 0 : 1;
      for (let k = 0; k <= 24; k++) {
        const t = from === 0 ? (k / 24) * upto : 1 - (k / 24) * upto;
        const p = pointAt(curve, t);
        if (k === 0) ctx.moveTo(p.x, p.y);
        else ctx.lineTo(p.x, p.y);
      }
      ctx.stroke();
    }

    // Sparks drifting along some curves.
    ctx.fillStyle = c.spark;
    const sparkR = 1.6 / Math.max(zoom, 0.6);
    const byId = linesById(input.lines);
    for (const [id, sparks] of this.drift) {
      const line = byId.get(id);
      const curve = line && curveFor(line);
      if (!curve) continue;
      for (const s of sparks) {
        const p = pointAt(curve, s);
        ctx.globalAlpha = 0.55 * Math.sin(Math.PI * s);
        ctx.beginPath();
        ctx.arc(p.x, p.y, sparkR, 0, Math.PI * 2);
        ctx.fill();
      }
    }

    // Impulses: a head and a fading trail between the two cards' borders.
    ctx.fillStyle = c.impulse;
    const scale = 1 / Math.max(zoom, 0.55);
    for (const imp of this.impulses) {
      if (now < imp.start) continue;
      const curve = curveFor(imp.line);
      if (!curve) continue;
      const t0 = borderParam(curve, sizeOf(imp.line.a), 'a');
      const t1 = borderParam(curve, sizeOf(imp.line.b), 'b');
      const e = easeInOutQuad((now - imp.start) / imp.dur);
      for (let k = TRAIL; k >= 0; k--) {
        const along = e - k * TRAIL_STEP;
        if (along < 0) continue;
        const t = imp.backward ? t1 + (t0 - t1) * along : t0 + (t1 - t0) * along;
        const b = 1 - k / (TRAIL + 1);
        const p = pointAt(curve, t);
        ctx.globalAlpha = Math.min(1, imp.brightness * b) * (k === 0 ? 1 : 0.5);
        ctx.beginPath();
        ctx.arc(p.x, p.y, (k === 0 ? 2.6 : 1.8) * (0.6 + 0.4 * b) * scale, 0, Math.PI * 2);
        ctx.fill();
      }
    }

    // A ring flashes on the card an impulse reached.
    ctx.strokeStyle = c.spark;
    ctx.lineWidth = 1.5 / zoom;
    for (const f of this.flashes) {
      const p = pos.get(f.id);
      if (!p) continue;
      const progress = (now - f.start) / FLASH_MS;
      const { w, h } = sizeOf(f.id);
      const grow = 4 + 14 * progress;
      ctx.globalAlpha = 0.5 * (1 - progress);
      ctx.strokeRect(p.x - w / 2 - grow, p.y - h / 2 - grow, w + 2 * grow, h + 2 * grow);
    }
    ctx.globalAlpha = 1;
  }
}

/** What drawing needs beyond the frame's input. */
export interface ActivityDrawing {
  readonly colours: ThemeColours;
  readonly selection: Iterable<string>;
  /** Ideas drawn as marks at far zoom, and the dimmed among them. */
  readonly placeholders: Iterable<string>;
  readonly dimmed: ReadonlySet<string>;
  readonly colourOf: (id: string) => PaletteColour;
}
