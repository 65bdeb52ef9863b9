import { X } from 'lucide-react';
import { useEffect, useRef } from 'react';

interface SearchBarProps {
  query: string;
  count: string | null;
  onQuery: (query: string) => void;
  /** +1 for Enter, −1 for Shift+Enter. */
  onStep: (delta: number) => void;
  onClose: () => void;
  /** Moves focus to the field again (Mod+F while open). */
  focusKey: number;
}

/** The map search bar: matches are lit on the canvas, Enter and Shift+Enter move between them. */
export function SearchBar({ query, count, onQuery, onStep, onClose, focusKey }: SearchBarProps) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, [focusKey]);
  return (
    <div className="map-search" role="search">
      <input
        ref={field}
        className="map-panel-input"
        aria-label="Search ideas, tags and notes"
        placeholder="Search ideas, tags and notes"
        value={query}
        onChange={(e) => onQuery(e.currentTarget.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            onStep(e.shiftKey ? -1 : 1);
          } else if (e.key === 'Escape') {
            e.preventDefault();
            e.stopPropagation();
            onClose();
          }
        }}
      />
      {count && (
        <span className="map-search-count" role="status">
          {count}
        </span>
      )}
      <button type="button" className="map-tool" aria-label="Close search" title="Close search" onClick={onClose}>
        <X size={14} />
      </button>
    </div>
  );
}
