import { Schema } from 'prosemirror-model';
import { atomNodes } from './atomNodes';
import { layoutNodes } from './layoutNodes';
import { marks } from './marks';
import { textNodes } from './textNodes';

/** The schema of page content: every node type and mark of the block editor. */
export const schema = new Schema({
  nodes: { ...textNodes, ...atomNodes, ...layoutNodes },
  marks,
});

export type BlockSchema = typeof schema;
