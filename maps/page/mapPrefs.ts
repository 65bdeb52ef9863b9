import { Listenable } from '../../core/shared/listenable';

// Map preferences shared by every map on the device, in local storage as JSON
// merged over the defaults; every open map view hears a change.

export interface MapPrefValues {
  readonly animation: boolean;
  readonly canvas: 'dark' | 'light' | 'app';
  readonly minimap: boolean;
  readonly panel: boolean;
  readonly texture: boolean;
}

export const MAP_PREFS_KEY = 'tesk.neuralMaps.prefs';
export const MAP_PREF_DEFAULTS: MapPrefValues = Object.freeze({ animation: true, canvas: 'dark', minimap: true, panel: true, texture: false });

type StorageLike = Pick<Storage, 'getItem' | 'setItem'>;

/** Reads stored text over the defaults: anything unreadable or of the wrong type gives the default. */
export function readMapPrefs(text: string | null): MapPrefValues {
  let raw: unknown;
  try {
    raw = text ? JSON.parse(text) : null;
  } catch {
    raw = null;
  }
  const r = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  const bool = (k: 'animation' | 'minimap' | 'panel' | 'texture') => (typeof r[k] === 'boolean' ? (r[k] as boolean) : MAP_PREF_DEFAULTS[k]);
  const canvas = r.canvas === 'dark' || r.canvas === 'light' || r.canvas === 'app' ? r.canvas : MAP_PREF_DEFAULTS.canvas;
  return Object.freeze({ animation: bool('animation'), canvas, minimap: bool('minimap'), panel: bool('panel'), texture: bool('texture') });
}

export class MapPrefs extends Listenable {
  private values: MapPrefValues;

  constructor(private readonly storage: StorageLike | null = typeof localStorage === 'undefined' ? null : localStorage) {
    super();
    let text: string | null;
    try {
      text = storage?.getItem(MAP_PREFS_KEY) ?? null;
    } catch {
      text = null;
    }
    this.values = readMapPrefs(text);
  }

  get(): MapPrefValues {
    return this.values;
  }

  /**
   * Takes changes made in other windows of the app (local storage tells them
   * through "storage" events), so every open map follows; returns the disposer.
   */
  followOtherWindows(target: Pick<Window, 'addEventListener' | 'removeEventListener'>): () => void {
    const onStorage = (e: StorageEvent) => {
      if (e.key !== MAP_PREFS_KEY && e.key !== null) return;
      this.values = readMapPrefs(e.key === null ? null : e.newValue);
      this.emit();
    };
    target.addEventListener('storage', onStorage);
    return () => target.removeEventListener('storage', onStorage);
  }

  set(patch: Partial<MapPrefValues>): void {
    this.values = readMapPrefs(JSON.stringify({ ...this.values, ...patch }));
    try {
      this.storage?.setItem(MAP_PREFS_KEY, JSON.stringify(this.values));
    } catch {
      // A failing write keeps the value for this window only.
    }
    this.emit();
  }
}

/** The one set of map preferences of the window; it lives as long as the window and follows the others. */
export const mapPrefs = new MapPrefs();
if (typeof window !== 'undefined') mapPrefs.followOtherWindows(window);
