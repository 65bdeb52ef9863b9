import { useImperativeHandle, type Ref } from 'react';
import type { Page } from '../../core/workspace/page';

/** What the page view asks of the body: the caret to its start (from the title). */
export interface BodyHandle {
  focusStart(): void;
}

interface PageBodySlotProps {
  ref?: Ref<BodyHandle | null>;
  page: Page;
  blockId?: string;
  readOnly: boolean;
}

/** The page body: the editor on the page's content document. */
export function PageBodySlot({ ref }: PageBodySlotProps) {
  useImperativeHandle(ref, () => ({ focusStart: () => {} }), []);
  return <p className="page-loading">Loading…</p>;
}
