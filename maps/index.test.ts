import { describe, expect, it } from 'vitest';
import * as maps from './index';

describe('the map module', () => {
  it('exports the store, the free functions, the constants and the layouts', () => {
    for (const name of [
      'MapStore', 'exportJSON', 'parseMapJSON', 'importJSON', 'copyMap', 'hasMap', 'exportMarkdown', 'referencesTo',
      'linkedPages', 'plainTextOf', 'mapOutline', 'mapOutlineBlocks', 'mapSignature', 'duplicateMapContent', 'createMapPage',
      'computeLayout', 'estimateSize', 'separate', 'visibleIds', 'LAYOUT_LABELS', 'compareSiblings',
    ]) {
      expect(maps[name as keyof typeof maps], name).toBeDefined();
    }
    expect(maps.JSON_FORMAT).toBe('tesk.neural-map');
    expect(maps.LOCAL_ORIGIN).toBe('neural-map:local');
    expect(maps.QUIET_ORIGIN).toBe('neural-map:quiet');
    expect(maps.SCHEMA_VERSION).toBe(1);
    expect(maps.FIELDS).toEqual(['nmMeta', 'nmNodes', 'nmEdges', 'nmGroups', 'nmView']);
    expect(maps.LAYOUTS).toEqual(['free', 'radial', 'tree-down', 'tree-right', 'force']);
  });
});
