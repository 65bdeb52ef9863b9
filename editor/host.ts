import type { ComponentType } from 'react';
import type * as Y from 'yjs';
import type { UploadedFile } from '../core/files/fileStore';
import type { Person } from '../core/workspace/person';
import type { BlockJson } from './content/types';

// The services a page's editor asks of the application. Types only: the
// application builds one per page (`hostFor`), the editor uses nothing else.

export type { Person, UploadedFile };

/** The little the editor and pickers need to know about a page. */
export interface PageBrief {
  id: string;
  title: string;
  icon: string | null;
  /** True when the page hosts a full-page database. */
  isDatabase: boolean;
}

export interface LinkPreview {
  title?: string | null;
  description?: string | null;
  image?: string | null;
  icon?: string | null;
}

/** A registry hold on a synced block's document. */
export interface SyncedDocLease {
  ready: Promise<Y.Doc>;
  release(): void;
}

export interface EditorComments {
  /** Who writes the comments made here. */
  author(): Person;
  onSelection(from: number, to: number, quote: string): void;
  onBlock(blockId: string): void;
}

/** Props of the view that draws an inline database block. */
export interface DatabaseBlockProps {
  databaseId: string;
  viewSet: string;
  pageId: string;
  readOnly: boolean;
  /** Stores a linked view's chosen source in the block, as an edit of the page; false (and the user told) when it could not. */
  setDatabaseId?(databaseId: string): unknown;
}

export interface EditorDatabases {
  Block: ComponentType<DatabaseBlockProps>;
  /** A new inline database hosted on this page; returns its id. */
  createInline(viewType: string): string;
  /** A new full-page database as a child of this page; returns the host page id. */
  createFullPage(viewType: string): string;
}

/** What one page's editor may ask of the application. */
export interface EditorHost {
  readonly pageId: string;
  getPage(pageId: string): PageBrief | undefined | null;
  subscribe(listener: () => void): () => void;
  getVersion(): number;
  ancestors(pageId: string): PageBrief[];
  searchPages(query: string, limit?: number): PageBrief[];
  createPage(parentId: string, title?: string): string;
  openPage(pageId: string, blockId?: string): void;
  people(): Person[];
  uploadFile(file: File): Promise<UploadedFile>;
  resolveFile(src: string): Promise<string> | string;
  /** Link previews need a server; without one this answers nothing. */
  unfurl(url: string): Promise<LinkPreview | null | undefined>;
  acquireSyncedDoc(syncedId: string): SyncedDocLease;
  moveBlocksToPage(pageId: string, blocks: BlockJson[]): void | Promise<void>;
  blockLink(pageId: string, blockId: string): string;
  notify(message: string): void;
  presence?(): { awareness: unknown; user: { name: string; color: string } } | null | undefined;
  comments?: EditorComments;
  databases?: EditorDatabases;
}
