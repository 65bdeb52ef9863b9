import { saveFile } from '../../core/dom/saveFile';
import { buildSvg, pngScale, type SvgScene } from './svgExport';
import { exportJSON, exportMarkdown, importJSON, NOT_A_MAP, parseMapJSON, type MapStore, type ParsedMap } from '../store';

// The map's files: JSON (re-importable), the Markdown outline, SVG and PNG pictures, and reading a JSON file back.

/** The page title made safe as a file name, or "Neural map". */
export function fileBaseName(title: string): string {
  const name = title
    .replace(/[\\/:*?"<>|]+/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, 80)
    .trim();
  return name || 'Neural map';
}

export function mapJSONText(store: MapStore, title: string): string {
  return JSON.stringify(exportJSON(store, title), null, 2);
}

export function saveMapJSON(store: MapStore, title: string): void {
  saveFile(new Blob([mapJSONText(store, title)], { type: 'application/json' }), `${fileBaseName(title || 'Neural map')}.neuralmap.json`, 'application/json');
}

export function saveMapMarkdown(store: MapStore, title: string): void {
  saveFile(new Blob([exportMarkdown(store, title)], { type: 'text/markdown' }), `${fileBaseName(title || 'Neural map')}.md`, 'text/markdown');
}

/** Reads a chosen file's text as a map; text that is not JSON at all is not a map export either. */
export function readMapFile(text: string): ParsedMap {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error(NOT_A_MAP);
  }
  return parseMapJSON(value);
}

/** Replaces the map with the file's (one undo step); returns how many ideas came in. */
export function importMapFile(store: MapStore, text: string): { count: number; title: string } {
  const parsed = readMapFile(text);
  importJSON(store, parsed);
  return { count: parsed.nodes.length, title: parsed.title };
}

/** Saves the map's picture as "{name}.svg". */
export function saveMapSvg(scene: SvgScene, scope: 'all' | 'view', title: string): void {
  const { svg } = buildSvg(scene, scope);
  saveFile(new Blob([svg], { type: 'image/svg+xml' }), `${fileBaseName(title)}.svg`, 'image/svg+xml');
}

/** Draws the SVG onto a bitmap at up to twice its size (never past 8192 pixels a side) and saves "{name}.png". */
export async function saveMapPng(scene: SvgScene, scope: 'all' | 'view', title: string): Promise<void> {
  const { svg, width, height } = buildSvg(scene, scope);
  const scale = pngScale(width, height);
  const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  try {
    const image = new Image();
    image.decoding = 'async';
    await new Promise<void>((resolve, reject) => {
      image.onload = () => resolve();
      image.onerror = () => reject(new Error('Couldn’t draw the image'));
      image.src = url;
    });
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(width * scale));
    canvas.height = Math.max(1, Math.round(height * scale));
    const context = canvas.getContext('2d');
    if (!context) throw new Error('Couldn’t draw the image');
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) throw new Error('Couldn’t make the PNG');
    saveFile(blob, `${fileBaseName(title)}.png`, 'image/png');
  } finally {
    URL.revokeObjectURL(url);
  }
}
