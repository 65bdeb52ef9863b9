import type { Page } from '../../core/workspace/page';
import { useStore } from '../../core/react/useStore';
import { toast } from '../../core/shared/toast';
import type { BlockEditor } from '../../editor/editor';
import { CommentsPanel } from '../../editor/comments/ui/CommentsPanel';
import { SelectionCommentButton } from '../../editor/comments/ui/SelectionCommentButton';
import { useApp } from '../app/context';

/** Whether a page's body is the block editor, the only body that takes comments. */
export function takesComments(page: Pick<Page, 'kind' | 'databaseId'>): boolean {
  return page.kind !== 'neuralMap' && page.databaseId === null;
}

/** The comments of a page beside it, and the floating "Comment" on a locked page. */
export function PageComments({ page, editor, mayComment: allowed = true }: { page: Page; editor: BlockEditor | null; mayComment?: boolean }) {
  const app = useApp();
  const desk = app.commentDesk;
  const open = useStore(desk, (d) => d.open);
  if (!editor || !takesComments(page)) return null;
  const mayComment = allowed && page.deletedAt === null;
  return (
    <>
      {open && (
        <CommentsPanel
          key={page.id}
          editor={editor}
          desk={desk}
          pageId={page.id}
          mayComment={mayComment}
          onError={(error) => toast(error instanceof Error ? error.message : String(error))}
        />
      )}
      {mayComment && page.locked && (
        <SelectionCommentButton editor={editor} onComment={(from, to, quote) => desk.startDraft({ pageId: page.id, kind: 'text', from, to, quote })} />
      )}
    </>
  );
}
