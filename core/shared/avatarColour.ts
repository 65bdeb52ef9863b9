const AVATAR_COLOURS = Object.freeze(['#e16259', '#d9730d', '#cb912f', '#448361', '#337ea9', '#9065b0', '#c14c8a', '#2383e2', '#0f7b6c', '#ad1a72']);

/** A person's colour for avatars and presence, the same for the same user id on every device. */
export function avatarColour(userId: string): string {
  let h = 0;
  for (let i = 0; i < userId.length; i++) h = (Math.imul(h, 31) + userId.charCodeAt(i)) >>> 0;
  return AVATAR_COLOURS[h % AVATAR_COLOURS.length];
}

/** The letter on an avatar: the name's first, in upper case. */
export function avatarLetter(name: string): string {
  return ([...name.trim()][0] ?? '?').toUpperCase();
}
