import { CornerDownRight } from 'lucide-react';
import { useState } from 'react';
import { toast } from '../../core/shared/toast';
import { useApp } from '../app/context';
import { Dialog } from '../common/Dialog';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';
import { moveTargets, ROW_STAYS } from './moveTargets';

const TOP_LEVEL = 'Top level (Private)';

/** "Move to": pick the new parent of the pages; each goes last under it. */
export function MoveDialog({ pageIds, onClose }: { pageIds: string[]; onClose: () => void }) {
  const app = useApp();
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const hasRow = pageIds.some((id) => app.store.getPage(id)?.rowOf != null);
  const targets = hasRow ? [] : moveTargets(app.store, (q, n) => app.search(q, n), pageIds, query);
  const choices: { id: string | null; label: string }[] = [{ id: null, label: TOP_LEVEL }, ...targets.map((p) => ({ id: p.id, label: displayTitle(p.title) }))];

  const choose = (targetId: string | null) => {
    let moved = 0;
    for (const id of pageIds) if (app.store.movePage(id, targetId)) moved++;
    onClose();
    if (moved === 0) {
      toast("A page can't be moved inside itself");
      return;
    }
    toast(`Moved to ${targetId ? displayTitle(app.store.getPage(targetId)?.title ?? '') : 'Private'}`);
  };

  if (hasRow) {
    return (
      <Dialog label="Move to" onClose={onClose} className="dialog-small move-dialog">
        <p className="move-note">{ROW_STAYS}</p>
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
