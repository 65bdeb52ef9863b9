import { avatarColour, avatarLetter } from '../../../core/shared/avatarColour';

/** A person's initial, white on their colour. */
export function Avatar({ id, name, size = 22 }: { id: string; name: string; size?: number }) {
  return (
    <span className="comment-avatar" aria-hidden="true" style={{ background: avatarColour(id), width: size, height: size, fontSize: Math.round(size * 0.5) }}>
      {avatarLetter(name)}
    </span>
  );
}
