import type { BlockJson } from '../content/types';

/** What the binding stores: block JSON without null attributes (nulls are not written). */
export function withoutNulls(json: BlockJson): BlockJson {
  const out: BlockJson = { type: json.type };
  if (json.attrs) {
    const attrs = Object.fromEntries(Object.entries(json.attrs).filter(([, v]) => v !== null));
    if (Object.keys(attrs).length) out.attrs = attrs;
  }
  if (json.text !== undefined) out.text = json.text;
  if (json.marks) out.marks = json.marks;
  if (json.content) out.content = json.content.map(withoutNulls);
  return out;
}
