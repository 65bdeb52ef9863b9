import { saveFile } from '../../core/dom/saveFile';
import { exportJSON, exportMarkdown, importJSON, NOT_A_MAP, parseMapJSON, type MapStore, type ParsedMap } from '../store';

// The map's files: JSON (re-importable) and the Markdown outline, and reading a JSON file back.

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
