import type { MapSize, Point } from '../layouts';
import { edgeDrawing, type CurveLine, type CurveStyle } from '../canvas/curves';
import type { Box } from '../canvas/mapScene';
import { colourOf } from '../canvas/palette';
import { THEMES, type CanvasTheme } from '../canvas/theme';
import type { MapNode } from '../types';

// The map as an SVG picture, built from what the canvas shows: the current
// positions, card sizes and curve geometry, in the canvas theme's colours.

export type SvgTheme = CanvasTheme;


const FONT = "Inter, -apple-system, 'Segoe UI', Helvetica, Arial, sans-serif";
const SERIF = "'Source Serif 4', Georgia, serif";
const UNMEASURED: MapSize = { w: 160, h: 40 };
const FONT_SIZE: Readonly<Record<number, number>> = { 4: 21, 3: 15, 2: 13.5, 1: 12 };

export interface SvgScene {
  /** The drawn ideas, in outline order. */
  readonly ideas: readonly MapNode[];
  readonly centralId: string | null;
  readonly positions: ReadonlyMap<string, Point>;
  readonly sizeOf: (id: string) => MapSize | undefined;
  readonly lines: readonly CurveLine[];
  readonly style: CurveStyle;
  readonly theme: SvgTheme;
  /** The visible world, for scope "view". */
  readonly view?: Box;
}

/** Escapes text for SVG content and attribute values. */
export function escapeXml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

/** Wraps at word boundaries into at most 4 lines of at most `max` characters. */
export function wrapTitle(text: string, max: number): string[] {
  const lines: string[] = [];
  let line = '';
  for (const word of text.split(/\s+/).filter(Boolean)) {
    if (line && line.length + 1 + word.length > max) {
      lines.push(line);
      line = word;
    } else line = line ? `${line} ${word}` : word;
  }
  if (line) lines.push(line);
  return lines.slice(0, 4);
}

const r1 = (n: number) => Math.round(n * 10) / 10;

/** The picture's box: the visible world for "view"; else every card plus a margin of 60; 800 × 600 when empty. */
export function svgBox(scene: SvgScene, scope: 'all' | 'view'): { x: number; y: number; width: number; height: number } {
  if (scope === 'view' && scene.view) {
    const v = scene.view;
    return { x: v.minX, y: v.minY, width: Math.ceil(v.maxX - v.minX), height: Math.ceil(v.maxY - v.minY) };
  }
  let box: Box | null = null;
  for (const idea of scene.ideas) {
    const p = scene.positions.get(idea.id);
    if (!p) continue;
    const { w, h } = scene.sizeOf(idea.id) ?? UNMEASURED;
    const b = { minX: p.x - w / 2, minY: p.y - h / 2, maxX: p.x + w / 2, maxY: p.y + h / 2 };
    box = box ? { minX: Math.min(box.minX, b.minX), minY: Math.min(box.minY, b.minY), maxX: Math.max(box.maxX, b.maxX), maxY: Math.max(box.maxY, b.maxY) } : b;
  }
  if (!box) return { x: 0, y: 0, width: 800, height: 600 };
  return { x: box.minX - 60, y: box.minY - 60, width: Math.ceil(box.maxX - box.minX + 120), height: Math.ceil(box.maxY - box.minY + 120) };
}

/** The SVG text of the map (scope "all": the whole map; "view": what the view shows). */
export function buildSvg(scene: SvgScene, scope: 'all' | 'view'): { svg: string; width: number; height: number } {
  const t = THEMES[scene.theme];
  const box = svgBox(scene, scope);
  const out: string[] = [];
  out.push(
    `<svg xmlns="http://www.w3.org/2000/svg" width="${box.width}" height="${box.height}" viewBox="${r1(box.x)} ${r1(box.y)} ${box.width} ${box.height}" font-family="${escapeXml(FONT)}">`,
    `<rect x="${r1(box.x)}" y="${r1(box.y)}" width="${box.width}" height="${box.height}" fill="${t.bg}"/>`,
  );
  for (const line of scene.lines) {
    const a = scene.positions.get(line.a);
    const b = scene.positions.get(line.b);
    if (!a || !b) continue;
    const drawing = edgeDrawing(line, a, b, scene.style, scene.sizeOf(line.b) ?? UNMEASURED);
    const colour = line.kind === 'tree' ? t.tree : t.link;
    const width = line.kind === 'tree' ? 1.6 : r1(0.9 + line.strength * 0.42);
    out.push(`<path d="${drawing.d}" fill="none" stroke="${colour}" stroke-width="${width}" stroke-linecap="round"/>`);
    if (drawing.arrow) out.push(`<polygon points="${drawing.arrow}" fill="${colour}"/>`);
    if (drawing.label) {
      const common = `x="${r1(drawing.label.x)}" y="${r1(drawing.label.y)}" font-size="11" text-anchor="middle"`;
      out.push(`<text ${common} stroke="${t.bg}" stroke-width="4" stroke-linejoin="round" fill="${t.bg}">${escapeXml(line.label)}</text>`, `<text ${common} fill="${t.text2}">${escapeXml(line.label)}</text>`);
    }
  }
  for (const idea of scene.ideas) {
    const p = scene.positions.get(idea.id);
    if (!p) continue;
    out.push(cardSvg(idea, p, scene.sizeOf(idea.id) ?? UNMEASURED, idea.id === scene.centralId, t));
  }
  out.push('</svg>');
  return { svg: out.join('\n'), width: box.width, height: box.height };
}

function cardSvg(idea: MapNode, p: Point, size: MapSize, central: boolean, t: (typeof THEMES)[SvgTheme]): string {
  const { w, h } = size;
  const left = p.x - w / 2;
  const top = p.y - h / 2;
  const radius = idea.size === 4 ? 20 : idea.size === 3 ? 14 : 12;
  const fontSize = FONT_SIZE[idea.size] ?? 13.5;
  const weight = idea.size >= 3 ? 600 : 500;
  const text = `${idea.icon ? `${idea.icon} ` : ''}${idea.title || 'Untitled'}`;
  const lines = wrapTitle(text, Math.max(8, Math.floor((w - 40) / (fontSize * 0.55))));
  const lineHeight = 1.3 * fontSize;
  const meta = !!idea.category || idea.tags.length > 0;
  const shift = meta ? -6 : 0;
  const first = p.y - (lines.length * lineHeight) / 2 + fontSize * 0.95 + shift;
  const dotX = left + (idea.size === 4 ? 24 : 13);
  const dotColour = central ? t.gold : t.palette[colourOf(idea)];
  const parts = [
    `<g data-idea="${escapeXml(idea.id)}">`,
    `<rect x="${r1(left)}" y="${r1(top)}" width="${r1(w)}" height="${r1(h)}" rx="${radius}" fill="${t.card}" stroke="${central ? t.gold : t.border}" stroke-width="1"/>`,
    `<circle cx="${r1(dotX)}" cy="${r1(p.y + shift)}" r="${idea.size === 4 ? 5.5 : 4}" fill="${dotColour}"/>`,
    `<text x="${r1(dotX + 16 + 4)}" y="${r1(first)}" font-size="${fontSize}" font-weight="${weight}"${central ? ` font-family="${escapeXml(SERIF)}"` : ''} fill="${t.text}">`,
    ...lines.map((l, i) => `<tspan x="${r1(dotX + 16 + 4)}" dy="${i === 0 ? 0 : r1(lineHeight)}">${escapeXml(l)}</tspan>`),
    '</text>',
  ];
  if (idea.category) {
    parts.push(`<text x="${r1(dotX + 16 + 4)}" y="${r1(top + h - 8)}" font-size="9.5" letter-spacing="0.8" font-weight="600" fill="${t.text3}">${escapeXml(idea.category.toUpperCase())}</text>`);
  }
  parts.push('</g>');
  return parts.join('');
}

/** The PNG's scale: at most 2, and never past 8192 pixels on a side. */
export function pngScale(width: number, height: number): number {
  return Math.min(2, 8192 / width, 8192 / height);
}
