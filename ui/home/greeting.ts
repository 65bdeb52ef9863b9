/** "Good morning" and friends by the local hour, with the user's name unless it is the default. */
export function greeting(hour: number, name?: string | null): string {
  const base = hour < 5 ? 'Good evening' : hour < 12 ? 'Good morning' : hour < 18 ? 'Good afternoon' : 'Good evening';
  const who = name?.trim();
  return who && who !== 'You' ? `${base}, ${who}` : base;
}
