import { expect, it } from 'vitest';
import { greeting } from './greeting';

it.each([
  [0, undefined, 'Good evening'],
  [4, null, 'Good evening'],
  [5, 'Ada', 'Good morning, Ada'],
  [11, 'You', 'Good morning'],
  [12, '  ', 'Good afternoon'],
  [17, 'Ada', 'Good afternoon, Ada'],
  [18, 'Ada', 'Good evening, Ada'],
  [23, undefined, 'Good evening'],
])('at %d o’clock with name %j it says %s', (hour, name, want) => expect(greeting(hour, name)).toBe(want));
