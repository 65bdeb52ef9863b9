import { useLayoutEffect, useRef } from 'react';
import type { Page } from '../../core/workspace/page';
import { useApp } from '../app/context';
import { toast } from '../../core/shared/toast';

/** The placeholder of an empty title, by kind of page. */
export function titlePlaceholder(page: Pick<Page, 'databaseId' | 'templateOf'>): string {
  if (page.databaseId) return 'Untitled database';
  if (page.templateOf) return 'Untitled template';
  return 'New page';
}

/** Titles are one line: pasted or typed line breaks become spaces. */
export function oneLine(text: string): string {
  return text.replace(/\r\n|[\r\n]+/g, ' ');
}

interface TitleFieldProps {
  page: Page;
  readOnly: boolean;
  /** Enter, or Down arrow at the end: the caret moves to the start of the body. */
  onLeave: () => void;
}

/** The page title: every change writes the title; it wraps but never breaks lines. */
export function TitleField({ page, readOnly, onLeave }: TitleFieldProps) {
  const app = useApp();
  const ref = useRef<HTMLTextAreaElement>(null);

  // The field grows with its text; a textarea keeps long titles wrapping like a heading.
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    el.style.height = '0px';
    el.style.height = `${el.scrollHeight}px`;
  }, [page.title]);

  // A page opened without a title starts with the caret in it.
  useLayoutEffect(() => {
    if (!readOnly && page.title === '') ref.current?.focus();
    // Only when the page view first shows.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  return (
    <textarea
      ref={ref}
      className="page-title"
      aria-label="Page title"
      rows={1}
      placeholder={titlePlaceholder(page)}
      value={page.title}
      readOnly={readOnly}
      spellCheck
      onChange={(e) => {
        const title = oneLine(e.target.value);
        try {
          app.store.updatePage(page.id, { title });
        } catch (error) {
          toast(error instanceof Error ? error.message : String(error));
        }
      }}
      onKeyDown={(e) => {
        if (e.nativeEvent.isComposing) return;
        const el = e.currentTarget;
        const atEnd = el.selectionStart === el.value.length && el.selectionEnd === el.value.length;
        if (e.key === 'Enter' || (e.key === 'ArrowDown' && atEnd)) {
          e.preventDefault();
          onLeave();
        }
      }}
    />
  );
}
