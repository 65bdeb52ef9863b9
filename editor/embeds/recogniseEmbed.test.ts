import { describe, expect, it } from 'vitest';
import { recogniseEmbed } from './recogniseEmbed';

const yt = (rest: string) => `https://www.youtube-nocookie.com/embed/${rest}`;

describe('recogniseEmbed', () => {
  it.each([
    // YouTube: every link shape, the start time, the id length floor
    ['https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=90', 'YouTube', yt('dQw4w9WgXcQ?start=90'), 400],
    ['https://m.youtube.com/watch?v=dQw4w9WgXcQ&t=42s', 'YouTube', yt('dQw4w9WgXcQ?start=42'), 400],
    ['https://youtu.be/dQw4w9WgXcQ', 'YouTube', yt('dQw4w9WgXcQ'), 400],
    ['https://www.youtube.com/shorts/abc_DEF-12', 'YouTube', yt('abc_DEF-12'), 400],
    ['https://youtube.com/live/abcdef', 'YouTube', yt('abcdef'), 400],
    ['https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ', 'YouTube', yt('dQw4w9WgXcQ'), 400],
    ['  https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=x  ', 'YouTube', yt('dQw4w9WgXcQ'), 400],
    ['https://www.youtube.com/watch?v=abc12', null],
    ['https://youtu.be/abc', null],
    ['https://www.youtube.com/feed/trending', null],
    // Vimeo and Loom
    ['https://vimeo.com/76979871', 'Vimeo', 'https://player.vimeo.com/video/76979871', 400],
    ['https://vimeo.com/channels/staff', null],
    ['https://www.loom.com/share/a1b2_c3', 'Loom', 'https://www.loom.com/embed/a1b2_c3', 400],
    ['https://loom.com/embed/x9', 'Loom', 'https://www.loom.com/embed/x9', 400],
    ['https://www.loom.com/pricing', null],
    // Figma: the whole link, encoded
    [
      'https://www.figma.com/file/KEY/Name?node-id=1',
      'Figma',
      `https://www.figma.com/embed?embed_host=workspace&url=${encodeURIComponent('https://www.figma.com/file/KEY/Name?node-id=1')}`,
      450,
    ],
    ['https://www.figma.com/community', null],
    // Google Maps: q, then the place segment, then coordinates, else nothing
    ['https://www.google.com/maps?q=Eiffel Tower', 'Google Maps', 'https://maps.google.com/maps?q=Eiffel%20Tower&output=embed', 400],
    ['https://www.google.com/maps/place/Big+Ben,+London/@51.5,-0.12,17z', 'Google Maps', 'https://maps.google.com/maps?q=Big%20Ben%2C%20London&output=embed', 400],
    ['https://maps.google.com/maps/@-33.86,151.2,12z', 'Google Maps', 'https://maps.google.com/maps?q=-33.86%2C151.2&output=embed', 400],
    ['https://www.google.com/maps/dir/', null],
    ['https://www.google.com/search?q=maps', null],
    // Spotify heights
    ['https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC', 'Spotify', 'https://open.spotify.com/embed/track/4uLU6hMCjMI75M1A2tKUQC', 152],
    ['https://open.spotify.com/album/1DFixLWuPkv3KT3TnV35m3', 'Spotify', 'https://open.spotify.com/embed/album/1DFixLWuPkv3KT3TnV35m3', 352],
    ['https://open.spotify.com/user/someone', null],
    // CodePen
    ['https://codepen.io/ana/pen/XyZ12', 'CodePen', 'https://codepen.io/ana/embed/XyZ12?default-tab=result', 400],
    ['https://codepen.io/ana/details/XyZ12', 'CodePen', 'https://codepen.io/ana/embed/XyZ12?default-tab=result', 400],
    ['https://codepen.io/trending', null],
    // Google Drive: the link itself
    ['https://docs.google.com/document/d/abc/edit', 'Google Drive', 'https://docs.google.com/document/d/abc/edit', 500],
    ['https://docs.google.com/uc?id=1', null],
    // Known host that cannot be framed
    ['https://gist.github.com/someone/abc123', null],
    // Hosts taken as they are, named after their first label
    ['https://excalidraw.com/#room=1', 'Excalidraw', 'https://excalidraw.com/#room=1', 500],
    ['https://miro.com/app/board/x=/', 'Miro', 'https://miro.com/app/board/x=/', 500],
    ['https://airtable.com/shrAbc', 'Airtable', 'https://airtable.com/shrAbc', 500],
    ['https://form.typeform.com/to/abc', 'Form', 'https://form.typeform.com/to/abc', 500],
    ['https://acme.typeform.com/to/abc', 'Acme', 'https://acme.typeform.com/to/abc', 500],
    // Not links, other schemes, other hosts
    ['not a link', null],
    ['youtube.com/watch?v=dQw4w9WgXcQ', null],
    ['javascript:alert(1)//youtube.com/watch?v=dQw4w9WgXcQ', null],
    ['ftp://vimeo.com/76979871', null],
    ['https://example.com/watch?v=dQw4w9WgXcQ', null],
    ['https://notyoutube.com/watch?v=dQw4w9WgXcQ', null],
  ] as const)('%s', (link, provider, src?: string, height?: number) => {
    expect(recogniseEmbed(link)).toEqual(provider === null ? null : { provider, src, height });
  });
});
