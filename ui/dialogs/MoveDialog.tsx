import { CornerDownRight } from 'lucide-react';
import { useState } from 'react';
import { moveChoices } from '../../app/moveDialog';
import { moveTo } from '../../app/pageCommands';
import { useApp } from '../app/context';
import { Dialog } from '../common/Dialog';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';

/** "Move to": pick the new parent of the pages; each goes last under it. */
export function MoveDialog({ pageIds, onClose }: { pageIds: string[]; onClose: () => void }) {
  const app = useApp();
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const found = moveChoices(app, pageIds, query);
  const choices: { id: string | null; label: string }[] = [
    { id: null, label: found.topLevel ?? '' },
    ...found.pages.map((p) => ({ id: p.id, label: displayTitle(p.title) })),
  ];

  const choose = (targetId: string | null) => {
    onClose();
    moveTo(app.store, pageIds, targetId);
  };

  if (found.refusal) {
    return (
      <Dialog label="Move to" onClose={onClose} className="dialog-small move-dialog">
        <p className="move-note">{found.refusal}</p>
      </Dialog>
    );
  }

  const current = Math.min(active, choices.length - 1);
  return (
    <Dialog label="Move to" onClose={onClose} className="dialog-small move-dialog" initialFocus="input">
      <input
        className="field"
        placeholder="Move page to…"
        aria-label="Move page to"
        role="combobox"
        aria-expanded="true"
        aria-controls="move-choices"
        aria-activedescendant={`move-choice-${current}`}
        value={query}
        onChange={(e) => {
          setQuery(e.target.value);
          setActive(0);
        }}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
            e.preventDefault();
            setActive((current + (e.key === 'ArrowDown' ? 1 : -1) + choices.length) % choices.length);
          } else if (e.key === 'Enter') {
            e.preventDefault();
            choose(choices[current].id);
          }
        }}
      />
      <ul className="move-list" id="move-choices" role="listbox" aria-label="Destinations">
        {choices.map((c, i) => {
          const page = c.id ? app.store.getPage(c.id) : undefined;
          return (
            <li key={c.id ?? 'top'} id={`move-choice-${i}`} role="option" aria-selected={i === current}>
              <button type="button" tabIndex={-1} className={`move-row${i === current ? ' active' : ''}`} onMouseEnter={() => setActive(i)} onClick={() => choose(c.id)}>
                <span className="tree-icon">{page ? <PageIcon page={page} /> : <CornerDownRight size={15} />}</span>
                <span className="tree-title">{c.label}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </Dialog>
  );
}
