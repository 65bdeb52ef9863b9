import { TEXT_COLOURS, TEXT_COLOUR_LABELS } from '../content/types';

interface Props {
  onPick: (kind: 'text' | 'background', colour: string) => void;
}

/** The two colour grids shared by the format toolbar and the block menu. */
export function ColourGrid({ onPick }: Props) {
  return (
    <div className="colour-grid">
      <div className="colour-heading">Text color</div>
      {TEXT_COLOURS.map((c) => (
        <button type="button" key={`t-${c}`} className="menu-row" role="menuitem" onClick={() => onPick('text', c)}>
          <span className="swatch" data-color={c} aria-hidden="true">
            A
          </span>
          <span>{`${TEXT_COLOUR_LABELS[c]} text`}</span>
        </button>
      ))}
      <div className="colour-heading">Background color</div>
      {TEXT_COLOURS.map((c) => (
        <button type="button" key={`b-${c}`} className="menu-row" role="menuitem" onClick={() => onPick('background', c)}>
          <span className="swatch" data-bg={c} aria-hidden="true">
            A
          </span>
          <span>{`${TEXT_COLOUR_LABELS[c]} background`}</span>
        </button>
      ))}
    </div>
  );
}
