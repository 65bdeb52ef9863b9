import { describe, expect, it } from 'vitest';
import { imageSource, openableLink } from './safeLinks';

describe('links and images a cell may open', () => {
  it.each([
    ['https://example.com', true],
    ['http://example.com', true],
    ['mailto:ana@example.com', true],
    ['tel:+4930123', true],
    ['javascript:alert(1)', false],
    [' data:text/html,x', false],
    ['file:///etc/passwd', false],
    ['vbscript:x', false],
  ])('%s opens: %s', (href, want) => {
    expect(openableLink(href)).toBe(want);
  });

  it('loads images from stored files or web addresses only', () => {
    expect(imageSource('https://example.com/a.png')).toEqual({ kind: 'web', url: 'https://example.com/a.png' });
    expect(imageSource('javascript:alert(1)')).toBeNull();
    expect(imageSource(42)).toBeNull();
  });
});
