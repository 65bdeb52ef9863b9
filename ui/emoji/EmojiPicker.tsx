import { Shuffle } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { Popover } from '../common/Popover';
import { VirtualList } from '../common/VirtualList';
import { gridRows, randomEmoji, readCategories, type EmojiCategory, type EmojiData, type GridRow } from './emojiIndex';
import { pushRecent, readRecent } from './emojiRecent';

const COLUMNS = 9;
const ROW = 36;

let loaded: Promise<EmojiCategory[]> | null = null;

/** The data set, loaded once on first use. */
function loadCategories(): Promise<EmojiCategory[]> {
  loaded ??= import('@emoji-mart/data').then((m) => readCategories((m.default ?? m) as unknown as EmojiData));
  loaded.catch(() => (loaded = null));
  return loaded;
}

interface EmojiPickerProps {
  anchor: HTMLElement | null;
  /** The pop-over's name ("Emoji picker" unless told). */
  label?: string;
  /** Shows "Remove" when there is something to remove. */
  hasValue: boolean;
  onPick: (emoji: string) => void;
  onRemove: () => void;
  onClose: () => void;
}

/** The emoji picker: filter, random, remove, recent and the categories, drawn as a virtual grid. */
export function EmojiPicker({ anchor, label = 'Emoji picker', hasValue, onPick, onRemove, onClose }: EmojiPickerProps) {
  const [categories, setCategories] = useState<EmojiCategory[] | null>(null);
  const [failed, setFailed] = useState(false);
  const [filter, setFilter] = useState('');
  const [recent] = useState(() => readRecent());

  useEffect(() => {
    let live = true;
    loadCategories().then(
      (c) => live && setCategories(c),
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, []);

  const rows = useMemo(() => (categories ? gridRows(categories, recent, filter, COLUMNS) : []), [categories, recent, filter]);

  const pick = (emoji: string) => {
    pushRecent(emoji);
    onPick(emoji);
    onClose();
  };

  // Arrow keys move through the grid by cell: left and right by one, up and down by a row.
  const [cursor, setCursor] = useState<{ row: number; col: number } | null>(null);
  const focusCell = (row: number, col: number) => {
    setCursor({ row, col });
    requestAnimationFrame(() => document.querySelector<HTMLElement>(`.emoji-cell[data-cell="${row}:${col}"]`)?.focus());
  };
  const emojiRows = rows.map((r, i) => (r.kind === 'emoji' ? i : -1)).filter((i) => i >= 0);
  const move = (row: number, col: number, key: string) => {
    const at = emojiRows.indexOf(row);
    const width = (i: number) => (rows[emojiRows[i]] as Extract<GridRow, { kind: 'emoji' }>).items.length;
    let r = at;
    let c = col;
    if (key === 'ArrowRight') {
      if (c + 1 < width(r)) c++;
      else if (r + 1 < emojiRows.length) [r, c] = [r + 1, 0];
    } else if (key === 'ArrowLeft') {
      if (c > 0) c--;
      else if (r > 0) [r, c] = [r - 1, width(r - 1) - 1];
    } else if (key === 'ArrowDown' && r + 1 < emojiRows.length) {
      r++;
      c = Math.min(c, width(r) - 1);
    } else if (key === 'ArrowUp' && r > 0) {
      r--;
      c = Math.min(c, width(r) - 1);
    } else {
      return false;
    }
    focusCell(emojiRows[r], c);
    return true;
  };

  const first = (rows.find((r) => r.kind === 'emoji') as Extract<GridRow, { kind: 'emoji' }> | undefined)?.items[0];

  return (
    <Popover label={label} anchor={anchor} onClose={onClose} className="emoji-picker">
      <div className="emoji-toolbar">
        <input
          className="field"
          placeholder="Filter…"
          aria-label="Search emoji"
          autoFocus
          value={filter}
          onChange={(e) => {
            setFilter(e.target.value);
            setCursor(null);
          }}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && filter.trim() && first) {
              e.preventDefault();
              pick(first.native);
            } else if (e.key === 'ArrowDown' && emojiRows.length > 0) {
              e.preventDefault();
              focusCell(emojiRows[0], 0);
            }
          }}
        />
        <button
          type="button"
          className="btn btn-small"
          disabled={!categories}
          onClick={() => {
            const e = categories && randomEmoji(categories);
            if (e) pick(e);
          }}
        >
          <Shuffle size={13} /> Random
        </button>
        {hasValue && (
          <button
            type="button"
            className="btn btn-small"
            onClick={() => {
              onRemove();
              onClose();
            }}
          >
            Remove
          </button>
        )}
      </div>
      {!categories ? (
        <p className="emoji-status">{failed ? 'Couldn’t load the emoji.' : 'Loading…'}</p>
      ) : (
        <VirtualList
          className="emoji-grid"
          items={rows}
          rowHeight={ROW}
          fallbackHeight={300}
          scrollToIndex={cursor?.row ?? null}
          label="Emoji"
          renderRow={(row, i) =>
            row.kind === 'heading' ? (
              <div key={i} className="emoji-heading" role="presentation">
                {row.label}
              </div>
            ) : row.kind === 'empty' ? (
              <div key={i} className="emoji-status">
                {row.label}
              </div>
            ) : (
              <div key={i} className="emoji-row">
                {row.items.map((e, col) => (
                  <button
                    key={e.native}
                    type="button"
                    className="emoji-cell"
                    data-cell={`${i}:${col}`}
                    title={e.name}
                    aria-label={e.name}
                    tabIndex={cursor ? (cursor.row === i && cursor.col === col ? 0 : -1) : i === emojiRows[0] && col === 0 ? 0 : -1}
                    onKeyDown={(ev) => {
                      if (move(i, col, ev.key)) ev.preventDefault();
                    }}
                    onFocus={() => setCursor({ row: i, col })}
                    onClick={() => pick(e.native)}
                  >
                    {e.native}
                  </button>
                ))}
              </div>
            )
          }
        />
      )}
    </Popover>
  );
}
