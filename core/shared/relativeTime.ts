import { roundHalfUp } from './round';

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** A short description of how long ago `time` was: "just now", "5 minutes ago", "Yesterday", "Mar 4". */
export function relativeTime(time: number, now: number = Date.now()): string {
  const diff = Math.max(0, now - time);
  if (diff < 45_000) return 'just now';
  if (diff < HOUR) {
    const n = Math.max(1, roundHalfUp(diff / MINUTE));
    if (n < 60) return `${n} ${n === 1 ? 'minute' : 'minutes'} ago`;
  }
  if (diff < DAY) {
    const n = Math.max(1, roundHalfUp(diff / HOUR));
    if (n < 24) return `${n} ${n === 1 ? 'hour' : 'hours'} ago`;
  }
  const days = roundHalfUp(diff / DAY);
  if (days <= 1) return 'Yesterday';
  if (days < 7) return `${days} days ago`;
  return shortDate(time, now);
}

/** "Mar 4", with the year when it is not the current one: "Mar 4, 2025". */
export function shortDate(time: number, now: number = Date.now()): string {
  const d = new Date(time);
  const text = `${MONTHS[d.getMonth()]} ${d.getDate()}`;
  return d.getFullYear() === new Date(now).getFullYear() ? text : `${text}, ${d.getFullYear()}`;
}
