import type katexModule from 'katex';

/** The equation renderer, loaded the first time a page shows an equation (it is large). */
export type Katex = typeof katexModule;

let loaded: Katex | null = null;
let loading: Promise<Katex> | null = null;

/** The renderer if it is already here, or null. */
export function katexNow(): Katex | null {
  return loaded;
}

/** Loads the renderer once; every caller gets the same promise. */
export function loadKatex(): Promise<Katex> {
  loading ??= import('katex').then((m) => {
    loaded = ((m as { default?: Katex }).default ?? m) as Katex;
    return loaded;
  });
  return loading;
}
