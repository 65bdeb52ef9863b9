/** Splits on every run of line breaks, Unicode separators and Unicode punctuation. */
const SEPARATORS = /[\n\r\p{Z}\p{P}]+/u;

/** Scripts written without spaces between words; their runs are split into words by the platform. */
const SPACELESS = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}]/u;

let segmenter: Intl.Segmenter | null | undefined;

function wordSegmenter(): Intl.Segmenter | null {
  if (segmenter === undefined) {
    segmenter = typeof Intl !== 'undefined' && 'Segmenter' in Intl ? new Intl.Segmenter(undefined, { granularity: 'word' }) : null;
  }
  return segmenter;
}

/**
 * The index's tokenizer. Separators alone would leave a Chinese, Japanese or Korean sentence as one term, so a
 * word inside it could never be found; such runs are also cut into words at the platform's word boundaries.
 */
export function tokenize(text: string): string[] {
  // most texts have no such runs: one test of the whole text spares one per word
  if (!SPACELESS.test(text)) return text.split(SEPARATORS).filter((piece) => piece !== '');
  const terms: string[] = [];
  for (const piece of text.split(SEPARATORS)) {
    if (piece === '') continue;
    if (!SPACELESS.test(piece)) {
      terms.push(piece);
      continue;
    }
    const words = wordSegmenter();
    if (words === null) {
      terms.push(piece);
      continue;
    }
    for (const part of words.segment(piece)) {
      if (part.isWordLike) terms.push(part.segment);
    }
  }
  return terms;
}

/** Terms are compared lower-cased. */
export function processTerm(term: string): string {
  return term.toLowerCase();
}

/**
 * Lower-cases `text` without changing its length, so that positions found in the folded text are positions in
 * the original (a character whose lower case is longer, like "İ", is kept as it is).
 */
export function foldCase(text: string): string {
  const lower = text.toLowerCase();
  if (lower.length === text.length) return lower;
  let out = '';
  for (const ch of text) {
    const low = ch.toLowerCase();
    out += low.length === ch.length ? low : ch;
  }
  return out;
}
