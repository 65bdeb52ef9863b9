/** The colour names shared by text, background, block and option colours, in menu order. */
export const COLOUR_NAMES = Object.freeze([
  'default',
  'gray',
  'brown',
  'orange',
  'yellow',
  'green',
  'blue',
  'purple',
  'pink',
  'red',
] as const);

export type ColourName = (typeof COLOUR_NAMES)[number];

/** What menus call each colour. */
export const COLOUR_LABELS: Readonly<Record<ColourName, string>> = Object.freeze({
  default: 'Default',
  gray: 'Gray',
  brown: 'Brown',
  orange: 'Orange',
  yellow: 'Yellow',
  green: 'Green',
  blue: 'Blue',
  purple: 'Purple',
  pink: 'Pink',
  red: 'Red',
});
