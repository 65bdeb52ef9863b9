import { clampPosition, coverBackground, coverLook } from './coverStyle';
import { useFileUrl } from './useFileUrl';

/** A thin cover band for cards; an image cover shows its image. */
export function CoverStripe({ cover, position = 50 }: { cover: string | null; position?: number }) {
  const look = coverLook(cover);
  const url = useFileUrl(look?.kind === 'image' ? look.src : null);
  if (!look) return <span className="card-stripe empty" aria-hidden="true" />;
  const background = coverBackground(look);
  return (
    <span
      className="card-stripe"
      aria-hidden="true"
      style={
        background
          ? { background }
          : url
            ? { backgroundImage: `url("${encodeURI(url)}")`, backgroundSize: 'cover', backgroundPosition: `center ${clampPosition(position)}%` }
            : undefined
      }
    />
  );
}
