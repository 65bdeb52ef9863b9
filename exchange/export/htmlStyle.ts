// The colours of the text and background classes, as the page view shows them.
const COLOURS: readonly [name: string, text: string, background: string][] = [
  ['gray', '#787774', '#f1f1ef'],
  ['brown', '#9f6b53', '#f4eeee'],
  ['orange', '#d9730d', '#fbecdd'],
  ['yellow', '#cb912f', '#fbf3db'],
  ['green', '#448361', '#edf3ec'],
  ['blue', '#337ea9', '#e7f3f8'],
  ['purple', '#9065b0', '#f4f0f7'],
  ['pink', '#c14c8a', '#f9eef3'],
  ['red', '#d44c47', '#fdebec'],
];

const colourRules = COLOURS.flatMap(([name, text, background]) => [
  `.c-${name},.block-${name}{color:${text}}`,
  `.bg-${name},.block-${name}_background{background:${background}}`,
]);

/** The style sheet of an exported HTML page. */
export const EXPORT_CSS = [
  'body{margin:40px auto;max-width:760px;padding:0 24px;font:16px/1.6 -apple-system,BlinkMacSystemFont,"Segoe UI",Roboto,Helvetica,Arial,sans-serif;color:#37352f}',
  'h1{font-size:2.2em}',
  'h2{font-size:1.5em}',
  'h3{font-size:1.25em}',
  'pre{background:#f7f6f3;padding:12px 16px;border-radius:6px;font:13px/1.5 ui-monospace,SFMono-Regular,Menlo,Consolas,monospace;overflow:auto}',
  'code{background:rgba(135,131,120,.15);border-radius:4px;padding:0 4px;font-family:ui-monospace,SFMono-Regular,Menlo,Consolas,monospace}',
  'pre code{background:none;padding:0}',
  'blockquote{margin:0;padding-left:14px;border-left:3px solid currentColor}',
  '.callout{display:flex;gap:10px;background:#f1f1ef;border-radius:6px;padding:12px 16px;margin:8px 0}',
  'table{border-collapse:collapse;font-size:14px}',
  'th,td{border:1px solid #e3e2e0;padding:6px 8px;text-align:left;vertical-align:top}',
  'th{background:#f7f6f3}',
  'img,video{max-width:100%}',
  'figure{margin:12px 0}',
  'figcaption{color:#787774;font-size:14px}',
  '.columns{display:flex;gap:24px}',
  '.column{flex:1 1 0;min-width:0}',
  'ul.tasks{list-style:none;padding-left:4px}',
  'table.props{font-size:13px;color:#787774;border-bottom:1px solid #e3e2e0;margin-bottom:16px;padding-bottom:8px}',
  'table.props td{border:0;padding:2px 12px 2px 0}',
  'a{color:inherit}',
  'mark{border-radius:3px}',
  ...colourRules,
  '@media print{body{margin:0;max-width:none}a{text-decoration:none}}',
].join('\n');
