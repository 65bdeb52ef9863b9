import { lazy, Suspense, type ComponentType } from 'react';
import type { DatabaseStore } from '../../databases/model/store';
import type { DatabaseBlockProps } from '../../editor/host';
import { databaseKit } from './databaseKit';

const loadDatabaseBlock = () => import('../../databases/views/DatabaseBlock');

/** The database block and the views it loads in turn, fetched by the shell on idle after the first paint. */
export const databasePreloads: readonly (() => Promise<unknown>)[] = [loadDatabaseBlock, () => import('../../databases/views/DatabaseView')];

/**
 * The editor's database block, whose views load the first time a page shows one: most
 * pages hold none, so the start page need not wait for them. Each block is its own
 * React tree, so it keeps its own quiet fallback while the views arrive.
 */
export function lazyDatabaseBlock(store: DatabaseStore): ComponentType<DatabaseBlockProps> {
  const Block = lazy(() => loadDatabaseBlock().then((m) => ({ default: m.makeDatabaseBlock(store, databaseKit) })));
  function DatabaseBlock(props: DatabaseBlockProps) {
    return (
      <Suspense fallback={<div className="db-block-loading" aria-busy="true" />}>
        <Block {...props} />
      </Suspense>
    );
  }
  return DatabaseBlock;
}
