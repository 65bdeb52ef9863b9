import { AlertTriangle, ArrowUpRight, Bell, Check, Paperclip } from 'lucide-react';
import type { CellDisplay, PagePart, Part, PersonPart, TagPart } from '../../../values/display';
import { openableLink } from './safeLinks';
import { useImage } from './useImage';

export interface CellViewProps {
  readonly display: CellDisplay;
  /** Label of a checkbox cell's control. */
  readonly checkboxLabel?: string;
  /** Given when the checkbox or button may be pressed. */
  readonly onToggle?: () => void;
  readonly onPress?: () => void;
  readonly onOpenPage?: (id: string) => void;
}

export function Tag({ tag }: { tag: TagPart }) {
  return (
    <span className={`db-tag db-colour-${tag.color}`}>
      {tag.group !== undefined && <span className={`db-status-dot db-status-${tag.group}`} aria-hidden="true" />}
      {tag.name}
    </span>
  );
}

function PersonChip({ person }: { person: PersonPart }) {
  return (
    <span className="db-person">
      <span className="db-avatar" aria-hidden="true">
        {person.letter}
      </span>
      {person.name}
    </span>
  );
}

function PageChip({ page, onOpen }: { page: PagePart; onOpen?: (id: string) => void }) {
  return (
    <button type="button" className="db-page-chip" onClick={() => onOpen?.(page.id)} disabled={!onOpen}>
      <ArrowUpRight size={12} aria-hidden="true" />
      {page.title || 'Untitled'}
    </button>
  );
}

function FileChip({ file }: { file: { src: string; name: string; image: boolean } }) {
  const url = useImage(file.image ? file.src : null);
  return (
    <span className="db-file" title={file.name}>
      {url ? <img src={url} alt="" className="db-thumb" /> : <Paperclip size={12} aria-hidden="true" />}
      {!url && file.name}
    </span>
  );
}

function Ring({ fraction }: { fraction: number }) {
  const c = 2 * Math.PI * 7;
  return (
    <svg className="db-ring" width="18" height="18" viewBox="0 0 18 18" aria-hidden="true">
      <circle cx="9" cy="9" r="7" className="db-ring-track" />
      <circle cx="9" cy="9" r="7" className="db-ring-fill" strokeDasharray={`${c * fraction} ${c}`} transform="rotate(-90 9 9)" />
    </svg>
  );
}

export function CheckPicture({ checked }: { checked: boolean }) {
  return (
    <span role="img" aria-label={checked ? 'Checked' : 'Unchecked'} className={`db-check${checked ? ' on' : ''}`}>
      {checked && <Check size={12} aria-hidden="true" />}
    </span>
  );
}

function PartView({ part, onOpenPage }: { part: Part; onOpenPage?: (id: string) => void }) {
  switch (part.kind) {
    case 'check':
      return <CheckPicture checked={part.checked} />;
    case 'person':
      return <PersonChip person={part} />;
    case 'page':
      return <PageChip page={part} onOpen={onOpenPage} />;
    default:
      return <span>{part.text}</span>;
  }
}

/** A property value as every layout shows it. */
export function CellView({ display, checkboxLabel, onToggle, onPress, onOpenPage }: CellViewProps) {
  switch (display.kind) {
    case 'empty':
      return null;
    case 'title':
      return <span className={`db-title-text${display.muted ? ' muted' : ''}`}>{display.text}</span>;
    case 'text':
      return <span className="db-text">{display.text}</span>;
    case 'number':
      return (
        <span className={`db-number db-number-${display.showAs}`}>
          <span>{display.text}</span>
          {display.showAs === 'bar' && (
            <span className="db-bar" aria-hidden="true">
              <span style={{ width: `${display.fraction * 100}%` }} />
            </span>
          )}
          {display.showAs === 'ring' && <Ring fraction={display.fraction} />}
        </span>
      );
    case 'tags':
      return (
        <span className="db-tags">
          {display.tags.map((t) => (
            <Tag key={t.id} tag={t} />
          ))}
        </span>
      );
    case 'date':
      return (
        <span className="db-date">
          {display.text}
          {display.reminder && <Bell size={12} role="img" aria-label="Has a reminder" />}
        </span>
      );
    case 'people':
      return (
        <span className="db-people">
          {display.people.map((p, i) => (
            <PersonChip key={`${p.id}-${i}`} person={p} />
          ))}
        </span>
      );
    case 'files':
      return (
        <span className="db-files">
          {display.files.map((f, i) => (
            <FileChip key={`${f.src}-${i}`} file={f} />
          ))}
        </span>
      );
    case 'checkbox':
      return (
        <input
          type="checkbox"
          className="db-checkbox"
          checked={display.checked}
          aria-label={checkboxLabel}
          disabled={!onToggle}
          onChange={() => onToggle?.()}
          onClick={(e) => e.stopPropagation()}
        />
      );
    case 'link':
      if (!openableLink(display.href)) return <span className="db-text">{display.text}</span>;
      return (
        <a
          className="db-link"
          href={display.href}
          {...(display.external ? { target: '_blank', rel: 'noopener noreferrer' } : {})}
          referrerPolicy="no-referrer"
          onClick={(e) => e.stopPropagation()}
        >
          {display.text}
        </a>
      );
    case 'pages':
      return (
        <span className="db-pages">
          {display.pages.map((p) => (
            <PageChip key={p.id} page={p} onOpen={onOpenPage} />
          ))}
        </span>
      );
    case 'error':
      return (
        <span className="db-error" title={display.message}>
          <AlertTriangle size={12} aria-hidden="true" />
          <span className="visually-hidden">Error: </span>
          {display.message}
        </span>
      );
    case 'button':
      return (
        <button
          type="button"
          className="db-button"
          disabled={!onPress}
          onClick={(e) => {
            e.stopPropagation();
            onPress?.();
          }}
        >
          {display.label}
        </button>
      );
    case 'parts':
      return (
        <span className="db-parts">
          {display.parts.map((p, i) => (
            <PartView key={i} part={p} onOpenPage={onOpenPage} />
          ))}
        </span>
      );
  }
}
