import type { RefObject } from 'react';
import type { Positions } from '../layouts';
import type { MapNode, MapSnapshot } from '../types';
import type { CurveStyle, CurveLine } from './curves';

// What the canvas's hooks share: the latest view values and the DOM they write to.

/** The latest values of the view, for handlers that outlive one render. */
export interface CanvasLive {
  readonly snapshot: MapSnapshot;
  readonly positions: Positions;
  readonly selection: ReadonlySet<string>;
  readonly linesOf: ReadonlyMap<string, CurveLine[]>;
  readonly style: CurveStyle;
  readonly layout: string;
  readonly ordered: readonly MapNode[];
}

/** The elements the canvas writes directly, outside React. */
export interface CanvasElements {
  readonly root: RefObject<HTMLDivElement | null>;
  readonly world: RefObject<HTMLDivElement | null>;
  readonly cards: RefObject<Map<string, HTMLElement>>;
  readonly curves: RefObject<Map<string, SVGGElement>>;
  readonly lineCache: RefObject<Map<string, CurveLine>>;
}

/** The idea whose title is being edited. */
export interface RenameState {
  readonly id: string;
  /** Typed to start renaming: the field starts with it, caret at the end. */
  readonly first?: string;
}

/** How search and filter show an idea: lit as a match, the current match, dimmed, or plain. */
export type IdeaState = '' | 'match' | 'current' | 'dim';
