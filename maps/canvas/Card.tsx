import { memo, useLayoutEffect, useRef } from 'react';
import { estimateSize } from '../layouts';
import type { MapNode } from '../types';
import type { RenameState } from './canvasContext';
import { breathOf } from './motion';
import { colourOf } from './palette';


/** What a card asks of the canvas; one stable object for every card. */
export interface CardActions {
  register(id: string, element: HTMLElement | null): void;
  commitRename(id: string, text: string, then?: 'child' | 'sibling'): void;
  cancelRename(): void;
  expand(id: string): void;
}

interface CardProps {
  node: MapNode;
  x: number;
  y: number;
  central: boolean;
  selected: boolean;
  /** Search and filter look: "match", "current", "dim" or plain. */
  state?: '' | 'match' | 'current' | 'dim';
  rename: RenameState | null;
  /** Descendants of a collapsed idea; 0 otherwise. */
  hidden: number;
  category: string | null;
  /** Shows the dot that starts a link drag (editable maps). */
  linkable: boolean;
  /** A proposed idea: drawn faint, and it takes no input. */
  ghost?: boolean;
  actions: CardActions;
}

/** The width a card is drawn at: its stored width, else the estimate from its text. */
export function cardWidth(node: MapNode): number {
  return node.width ?? estimateSize(node).w;
}

/**
 * Its place is written straight to the card by the canvas's motion whenever it
 * changes (glides, jumps, drags), so a new place alone never re-renders it:
 * a layout of a thousand ideas arriving costs no React work per card.
 */
function sameCard(prev: CardProps, next: CardProps): boolean {
  for (const key of Object.keys(next) as (keyof CardProps)[]) {
    if (key !== 'x' && key !== 'y' && prev[key] !== next[key]) return false;
  }
  return true;
}

/** The card's own breathing clock, read by the canvas's breathing animation. */
function breathStyle(id: string): Record<string, string> {
  const { period, delay } = breathOf(id);
  return { '--breath-period': `${period.toFixed(3)}s`, '--breath-delay': `${delay.toFixed(3)}s` };
}

/** One idea on the canvas, placed by a transform. */
export const Card = memo(function Card({ node, x, y, central, selected, state = '', rename, hidden, category, linkable, ghost = false, actions }: CardProps) {
  const classes = ['map-card', `size-${node.size}`, central ? 'is-central' : '', selected ? 'is-selected' : '', rename ? 'is-renaming' : '', node.aiUnverified ? 'is-ai' : '', state ? `is-${state}` : '', ghost ? 'is-ghost' : '']
    .filter(Boolean)
    .join(' ');
  const tags = node.tags.slice(0, 3);
  return (
    <div
      ref={(el) => actions.register(node.id, el)}
      className={classes}
      data-idea={node.id}
      data-ghost={ghost || undefined}
      data-colour={central ? 'gold' : colourOf(node)}
      role="treeitem"
      aria-selected={selected}
      aria-label={ghost ? `Suggested: ${node.title || 'Untitled'}` : node.title || 'Untitled'}
      style={{ width: cardWidth(node), transform: `translate(${x}px, ${y}px) translate(-50%, -50%)`, ...breathStyle(node.id) }}
    >
      <div className="map-card-row">
        <span className="map-card-dot" aria-hidden="true" />
        {node.icon && <span className="map-card-icon">{node.icon}</span>}
        {rename ? (
          <RenameField node={node} first={rename.first} actions={actions} />
        ) : (
          <span className={`map-card-title${node.title ? '' : ' is-empty'}`}>{node.title || 'Untitled'}</span>
        )}
        {hidden > 0 && (
          <button type="button" className="map-card-hidden" title={`${hidden} hidden — click to expand`} onClick={() => actions.expand(node.id)}>
            +{hidden}
          </button>
        )}
        {node.pageId && <span className="map-card-flag" title="Has a notes page" aria-label="Has a notes page">❏</span>}
        {node.attachments.length > 0 && (
          <span className="map-card-flag" title={`${node.attachments.length} attachment${node.attachments.length === 1 ? '' : 's'}`}>
            📎
          </span>
        )}
        {node.aiUnverified && (
          <span className="map-card-flag map-card-ai" title="AI-generated: verify against current guidelines">
            AI
          </span>
        )}
      </div>
      {(category || tags.length > 0) && (
        <div className="map-card-meta">
          {category && <span className="map-card-category">{category}</span>}
          {tags.map((t) => (
            <span key={t} className="map-card-tag">
              #{t}
            </span>
          ))}
        </div>
      )}
      {node.size >= 2 && node.description.trim() && <div className="map-card-description">{node.description}</div>}
      {linkable && <span className="map-card-link" title="Drag to link, or into space for a new branch" />}
    </div>
  );
}, sameCard);

function RenameField({ node, first, actions }: { node: MapNode; first?: string; actions: CardActions }) {
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  useLayoutEffect(() => {
    const input = ref.current;
    if (!input) return;
    input.focus({ preventScroll: true });
    if (first !== undefined) input.setSelectionRange(input.value.length, input.value.length);
    else input.select();
  }, [first]);
  const finish = (then?: 'child' | 'sibling') => {
    if (done.current) return;
    done.current = true;
    actions.commitRename(node.id, ref.current?.value ?? '', then);
  };
  return (
    <input
      ref={ref}
      className="map-rename"
      aria-label="Idea title"
      defaultValue={first ?? node.title}
      onBlur={() => finish()}
      onKeyDown={(e) => {
        e.stopPropagation();
        if (e.key === 'Enter' && !e.shiftKey) {
          e.preventDefault();
          finish();
        } else if (e.key === 'Tab') {
          e.preventDefault();
          finish(e.shiftKey ? 'sibling' : 'child');
        } else if (e.key === 'Escape') {
          e.preventDefault();
          done.current = true;
          actions.cancelRename();
        }
      }}
      onPointerDown={(e) => e.stopPropagation()}
      onDoubleClick={(e) => e.stopPropagation()}
    />
  );
}
