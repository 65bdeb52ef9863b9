import { FileText } from 'lucide-react';

/** A row's icon: its emoji, else a page glyph. Stored icons are text, never markup or an address. */
export function RowIcon({ icon }: { icon: string | null | undefined }) {
  if (typeof icon === 'string' && icon !== '' && icon.length <= 16 && !icon.includes(':')) {
    return (
      <span className="db-row-icon" aria-hidden="true">
        {icon}
      </span>
    );
  }
  return <FileText size={14} className="db-row-icon" aria-hidden="true" />;
}
