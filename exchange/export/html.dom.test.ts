// @vitest-environment jsdom
import { expect, it } from 'vitest';
import type { BlockJson } from '../../editor/content/types';
import { htmlPage } from './html';
import { fixedContext, link, media, mention, node, p, t } from './testBlocks';

// Everything a hostile workspace could store, in every place the writer puts text or an address.
const SCRIPT = '<script>alert(1)</script><img src=x onerror=alert(2)>';
const hostile: BlockJson[] = [
  p(SCRIPT, t('x', link('javascript:alert(3)')), t('y', link('data:text/html,<script>4</script>')), t('z', link(' \u0001javascript:5'))),
  node('heading', { level: 1, blockColor: 'red" onmouseover="alert(6)' }, SCRIPT),
  node('codeBlock', undefined, `</code></pre>${SCRIPT}`),
  node('blockMath', { latex: SCRIPT }),
  node('bookmark', { url: 'javascript:alert(7)', title: SCRIPT }),
  node('embed', { url: 'data:text/html;base64,PHNjcmlwdD4=' }),
  media({ kind: 'file', src: 'javascript:alert(8)', name: SCRIPT }),
  media({ kind: 'image', src: 'data:image/svg+xml,<svg onload=alert(9)>', caption: SCRIPT }),
  media({ kind: 'video', src: '" onerror="alert(10)' }),
  node('callout', { icon: SCRIPT }, p(mention('person', 'u', SCRIPT))),
  node('database', { databaseId: 'd' }),
  node('mystery', { html: SCRIPT }, p(SCRIPT)),
];
const ctx = fixedContext({ databases: { d: { name: SCRIPT, rows: [[SCRIPT], [SCRIPT]] } } });

it('carries no element, attribute or address that could run script', () => {
  const doc = new DOMParser().parseFromString(htmlPage({ title: SCRIPT, icon: SCRIPT, props: [{ name: SCRIPT, value: SCRIPT }], blocks: hostile }, ctx), 'text/html');
  expect(doc.querySelectorAll('script, iframe, object, embed, svg')).toHaveLength(0);
  const all = [...doc.querySelectorAll('*')];
  for (const el of all) {
    for (const a of [...el.attributes]) {
      expect(a.name.startsWith('on'), `${el.tagName} ${a.name}`).toBe(false);
      // Browsers skip control characters and spaces inside a scheme, so compare without them.
      if (a.name === 'href' || a.name === 'src') expect(a.value.replace(/[^a-z:/+]/gi, '')).not.toMatch(/^(javascript|data:text|data:image\/svg|vbscript)/i);
    }
  }
  // The text survives as text.
  expect(doc.title).toBe(SCRIPT);
  expect(doc.querySelector('pre code')!.textContent).toBe(`</code></pre>${SCRIPT}`);
  // Only the image block made an image, and its SVG data address was screened.
  expect([...doc.querySelectorAll('img')].map((img) => img.getAttribute('src'))).toEqual(['#']);
});
