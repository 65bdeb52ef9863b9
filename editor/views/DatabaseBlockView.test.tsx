// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { act } from 'react';
import * as Y from 'yjs';
import { BlockEditor } from '../editor';
import { appendBlocks, contentFragment } from '../content/blocks';
import type { DatabaseBlockProps, EditorHost } from '../host';
import { databaseBlockView } from './DatabaseBlockView';

(globalThis as unknown as { IS_REACT_ACT_ENVIRONMENT: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

describe('database blocks', () => {
  it('are drawn by the host database view, with their ids', async () => {
    const Block = (p: DatabaseBlockProps) => <div className="db-view">{`${p.databaseId}/${p.viewSet}/${p.pageId}/${p.readOnly}`}</div>;
    const host = { pageId: 'host-page', databases: { Block, createInline: () => '', createFullPage: () => '' } } as unknown as EditorHost;
    const doc = new Y.Doc();
    appendBlocks(contentFragment(doc), [{ type: 'database', attrs: { databaseId: 'db1', viewSet: 'main' } }]);
    const mount = document.createElement('div');
    document.body.append(mount);
    let editor: BlockEditor | null = null;
    await act(async () => {
      editor = new BlockEditor(mount, { host, doc, editable: true, nodeViews: { database: databaseBlockView(host, () => true) } });
    });
    expect(mount.querySelector('.db-view')?.textContent).toBe('db1/main/host-page/true');
    await act(async () => editor!.destroy());
  });
});
