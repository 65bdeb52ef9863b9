import type { PaletteColour } from './palette';

// The canvas's two themes, as drawing code needs them (the minimap, the activity
// layer, picture exports); the cards and curves take the same colours from CSS.

export type CanvasTheme = 'dark' | 'light';

export interface ThemeColours {
  readonly bg: string;
  readonly card: string;
  readonly border: string;
  readonly text: string;
  readonly text2: string;
  readonly text3: string;
  readonly tree: string;
  readonly link: string;
  readonly lit: string;
  readonly gold: string;
  readonly spark: string;
  readonly impulse: string;
  readonly glow: string;
  readonly palette: Readonly<Record<PaletteColour, string>>;
}

export const THEMES: Readonly<Record<CanvasTheme, ThemeColours>> = {
  dark: {
    bg: '#111113',
    card: '#1a1a1e',
    border: 'rgba(255,255,255,0.08)',
    text: '#ece8e1',
    text2: 'rgba(236,232,225,0.62)',
    text3: 'rgba(236,232,225,0.42)',
    tree: 'rgba(205,190,165,.3)',
    link: 'rgba(196,110,126,.55)',
    lit: 'rgba(224,178,84,.85)',
    gold: '#c9a227',
    spark: '#e0a84a',
    impulse: '#f7d892',
    glow: 'rgba(224,168,74,.13)',
    palette: { default: '#a59d92', gold: '#c9a227', amber: '#e0a84a', burgundy: '#c0607a', rose: '#d6938f', sage: '#8fb08a', teal: '#6eaaa2', slate: '#8f9db3', violet: '#a690cc' },
  },
  light: {
    bg: '#f5f3ee',
    card: '#ffffff',
    border: 'rgba(0,0,0,0.1)',
    text: '#23201b',
    text2: 'rgba(35,32,27,0.66)',
    text3: 'rgba(35,32,27,0.45)',
    tree: 'rgba(80,66,48,.32)',
    link: 'rgba(122,46,58,.55)',
    lit: 'rgba(154,122,18,.9)',
    gold: '#9a7a12',
    spark: '#b8861f',
    impulse: '#8a6408',
    glow: 'rgba(201,162,39,.16)',
    palette: { default: '#6f685e', gold: '#9a7a12', amber: '#a86f12', burgundy: '#7a2e3a', rose: '#a8504a', sage: '#4d7a48', teal: '#2f7a70', slate: '#4f5f78', violet: '#6a52a0' },
  },
};

/** The canvas theme in effect: "app" follows the application's theme on the root element. */
export function resolveCanvasTheme(pref: 'dark' | 'light' | 'app', appTheme: string | null): CanvasTheme {
  if (pref !== 'app') return pref;
  return appTheme === 'light' ? 'light' : 'dark';
}
