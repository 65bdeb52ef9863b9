import { Filter } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { filterActive, NO_FILTER, toggleFilter, type FilterState } from './mapSearch';

interface FilterMenuProps {
  choices: { categories: readonly string[]; tags: readonly string[] };
  filter: FilterState;
  onChange: (filter: FilterState) => void;
}

/** "Filter by category or tag": a box per category and tag; the others dim on the canvas. */
export function FilterMenu({ choices, filter, onChange }: FilterMenuProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    window.addEventListener('pointerdown', onDown, true);
    return () => window.removeEventListener('pointerdown', onDown, true);
  }, [open]);
  const active = filterActive(filter);
  const section = (title: string, kind: 'categories' | 'tags', values: readonly string[], empty: string) => (
    <fieldset className="map-filter-section">
      <legend>{title}</legend>
      {values.length === 0 && <p className="map-menu-footer">{empty}</p>}
      {values.map((v) => (
        <label key={v} className="map-menu-item">
          <input type="checkbox" checked={filter[kind].has(v)} onChange={() => onChange(toggleFilter(filter, kind, v))} />
          <span>{kind === 'tags' ? `#${v}` : v}</span>
        </label>
      ))}
    </fieldset>
  );
  return (
    <div
      className="map-menu-holder"
      ref={box}
      onKeyDown={(e) => {
        if (e.key === 'Escape' && open) {
          e.preventDefault();
          e.stopPropagation();
          setOpen(false);
        }
      }}
    >
      <button type="button" className={`map-tool${active ? ' is-active' : ''}`} title="Filter by category or tag" aria-label="Filter by category or tag" aria-expanded={open} onClick={() => setOpen(!open)}>
        <Filter size={15} />
        {active && <span className="map-tool-mark" aria-hidden="true" />}
      </button>
      {open && (
        <div className="map-menu" role="dialog" aria-label="Filter">
          {section('Categories', 'categories', choices.categories, 'No categories yet')}
          {section('Tags', 'tags', choices.tags, 'No tags yet')}
          {active && (
            <button type="button" className="map-menu-item" onClick={() => onChange(NO_FILTER)}>
              Clear filters
            </button>
          )}
        </div>
      )}
    </div>
  );
}
