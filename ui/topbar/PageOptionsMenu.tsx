import { Copy, Download, FolderInput, History, LayoutTemplate, Link, Lock, Trash2, Unlock } from 'lucide-react';
import { dialogs } from '../../core/shared/dialog';
import { toast } from '../../core/shared/toast';
import type { Page, PageFont } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { copyLink, duplicate, moveTo, toggleLock, trashPage } from '../app/pageActions';
import { Menu } from '../common/Menu';

const FONTS: [PageFont, string][] = [
  ['default', 'Default'],
  ['serif', 'Serif'],
  ['mono', 'Mono'],
];

/** "Page options": presentation first, then the page commands. */
export function PageOptionsMenu({ page, anchor, onClose }: { page: Page; anchor: HTMLElement; onClose: () => void }) {
  const app = useApp();
  const display = (patch: Partial<Pick<Page, 'font' | 'smallText' | 'fullWidth'>>) => app.store.updatePage(page.id, patch, { touch: false });
  const isRow = page.rowOf !== null;
  const isMap = page.kind === 'neuralMap';
  return (
    <Menu
      label="Page options"
      anchor={anchor}
      align="end"
      onClose={onClose}
      className="page-options"
      entries={[
        {
          kind: 'custom',
          id: 'fonts',
          render: () => (
            <div className="font-choices" role="group" aria-label="Font">
              {FONTS.map(([font, label]) => (
                <button
                  key={font}
                  type="button"
                  role="menuitemradio"
                  aria-checked={page.font === font}
                  tabIndex={-1}
                  className={`font-choice${page.font === font ? ' active' : ''}`}
                  onClick={() => display({ font })}
                >
                  <span className={`sample font-sample-${font}`}>Ag</span>
                  {label}
                </button>
              ))}
            </div>
          ),
        },
        { id: 'small', label: 'Small text', checked: page.smallText, keepOpen: true, run: () => display({ smallText: !page.smallText }) },
        { id: 'wide', label: 'Full width', checked: page.fullWidth, keepOpen: true, run: () => display({ fullWidth: !page.fullWidth }) },
        { kind: 'separator', id: 's1' },
        {
          id: 'lock',
          label: page.locked ? 'Unlock page' : 'Lock page',
          icon: page.locked ? <Unlock size={15} /> : <Lock size={15} />,
          run: () => toggleLock(app.store, page.id),
        },
        { id: 'link', label: 'Copy link', icon: <Link size={15} />, run: () => void copyLink(page.id) },
        { id: 'duplicate', label: 'Duplicate', icon: <Copy size={15} />, run: () => void duplicate(app, page.id) },
        { id: 'move', label: 'Move to', icon: <FolderInput size={15} />, disabled: isRow, run: () => moveTo(page.id) },
        { kind: 'separator', id: 's2' },
        {
          id: 'history',
          label: 'Version history',
          icon: <History size={15} />,
          disabled: page.databaseId !== null,
          run: () => dialogs.open({ kind: 'history', pageId: page.id }),
        },
        {
          id: 'export',
          label: 'Export',
          icon: <Download size={15} />,
          disabled: isMap,
          note: isMap ? 'Use the map’s own Export (PNG, SVG, JSON, Markdown)' : undefined,
          run: () => dialogs.open({ kind: 'export', pageId: page.id }),
        },
        {
          id: 'template',
          label: 'Save as template',
          icon: <LayoutTemplate size={15} />,
          disabled: isRow || page.templateOf !== null,
          run: async () => {
            try {
              await app.saveAsTemplate(page.id);
              toast('Saved to your templates', { duration: 5000, action: { label: 'View', run: () => dialogs.open({ kind: 'templates', parentId: null }) } });
            } catch (error) {
              toast(error instanceof Error ? error.message : String(error));
            }
          },
        },
        { kind: 'separator', id: 's3' },
        {
          id: 'trash',
          label: 'Move to Trash',
          icon: <Trash2 size={15} />,
          danger: true,
          disabled: page.deletedAt !== null,
          run: () => trashPage(app, page.id),
        },
      ]}
    />
  );
}
