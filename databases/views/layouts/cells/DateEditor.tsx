import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { firstDayOfWeek } from '../../../../core/prefs/weekStart';
import type { DateFormat, DateValue, ReminderChoice, TimeFormat } from '../../../model/types';
import { pickDay, monthGrid, setEndDate, setIncludeTime, setReminder, typeDatePart, typeTimePart } from '../../../values/dateEditor';
import { dateFormatEditorLabels, formatPattern, hasTime, parseStoredDate, reminderChoices, reminderLabels, timeFormatLabels } from '../../../values/dates';
import { readDateValue } from '../../../values/stored';
import type { EditorProps } from './editorTypes';

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

/** The date editor: fields, a month grid, the end and time switches, format, reminder and clear. */
export function DateEditor({ store, database, property, row, close }: EditorProps) {
  const now = store.now();
  const [value, setValue] = useState<DateValue | null>(readDateValue(row.values[property.id]));
  const [pickingEnd, setPickingEnd] = useState(false);
  const startMs = value ? parseStoredDate(value.start) : null;
  const [month, setMonth] = useState(() => {
    const d = new Date(startMs ?? now);
    return { year: d.getFullYear(), month: d.getMonth() + 1 };
  });
  const weekStart = firstDayOfWeek() === 1 ? 1 : 0;
  const days = monthGrid(month.year, month.month, weekStart, now, value);
  const current = database.properties.find((p) => p.id === property.id) ?? property;

  const write = (next: DateValue | null) => {
    setValue(next);
    store.setValue(row.id, property.id, next);
  };
  const show = (stored: string) => {
    const ms = parseStoredDate(stored);
    if (ms === null) return;
    const d = new Date(ms);
    setMonth({ year: d.getFullYear(), month: d.getMonth() + 1 });
  };
  const shiftMonth = (n: number) =>
    setMonth((m) => {
      const total = m.year * 12 + (m.month - 1) + n;
      return { year: Math.floor(total / 12), month: (total % 12) + 1 };
    });
  const timed = value ? hasTime(value.start) : false;
  const hasEnd = typeof value?.end === 'string';

  const field = (which: 'start' | 'end') => {
    const stored = which === 'start' ? value?.start : value?.end;
    if (!value || typeof stored !== 'string') return null;
    return (
      <div className="db-date-field">
        <input
          aria-label={which === 'start' ? 'Start date' : 'End date'}
          defaultValue={stored.slice(0, 10)}
          key={`${which}-${stored}`}
          onBlur={(e) => {
            const next = typeDatePart(value, which, e.target.value);
            if (next) {
              write(next);
              show(which === 'start' ? next.start : (next.end as string));
            }
          }}
          onKeyDown={(e) => e.key === 'Enter' && e.currentTarget.blur()}
        />
        {timed && (
          <input
            aria-label={which === 'start' ? 'Start time' : 'End time'}
            defaultValue={stored.slice(11, 16)}
            key={`${which}-t-${stored}`}
            onBlur={(e) => {
              const next = typeTimePart(value, which, e.target.value);
              if (next) write(next);
            }}
            onKeyDown={(e) => e.key === 'Enter' && e.currentTarget.blur()}
          />
        )}
      </div>
    );
  };

  const heads = Array.from({ length: 7 }, (_, i) => WEEKDAYS[(i + weekStart) % 7]);
  return (
    <div className="db-editor-date">
      {field('start')}
      {field('end')}
      <div className="db-month-head">
        <span>{formatPattern(new Date(month.year, month.month - 1, 1).getTime(), 'MMMM YYYY')}</span>
        <button type="button" onClick={() => setMonth({ year: new Date(now).getFullYear(), month: new Date(now).getMonth() + 1 })}>
          Today
        </button>
        <button type="button" aria-label="Previous month" onClick={() => shiftMonth(-1)}>
          <ChevronLeft size={14} aria-hidden="true" />
        </button>
        <button type="button" aria-label="Next month" onClick={() => shiftMonth(1)}>
          <ChevronRight size={14} aria-hidden="true" />
        </button>
      </div>
      <div className="db-month-grid" role="grid">
        {heads.map((h) => (
          <span key={h} className="db-month-weekday">
            {h}
          </span>
        ))}
        {days.map((d) => (
          <button
            key={d.day}
            type="button"
            className={`db-month-day${d.inMonth ? '' : ' other'}${d.today ? ' today' : ''}${d.chosen ? ' chosen' : ''}${d.between ? ' between' : ''}`}
            aria-label={d.day}
            aria-pressed={d.chosen}
            onClick={() => {
              const next = pickDay(value, pickingEnd, d.day);
              setPickingEnd(next.pickingEnd);
              write(next.value);
            }}
          >
            {d.date}
          </button>
        ))}
      </div>
      <label className="db-switch-line">
        <input type="checkbox" checked={hasEnd} disabled={!value} onChange={(e) => value && write(setEndDate(value, e.target.checked))} /> End date
      </label>
      <label className="db-switch-line">
        <input type="checkbox" checked={timed} disabled={!value} onChange={(e) => value && write(setIncludeTime(value, e.target.checked))} /> Include
        time
      </label>
      <label className="db-select-line">
        Date format
        <select
          value={current.date?.format ?? 'short'}
          onChange={(e) => store.updateProperty(database.id, property.id, { date: { format: e.target.value as DateFormat, time: current.date?.time ?? '12h' } })}
        >
          {Object.entries(dateFormatEditorLabels).map(([id, label]) => (
            <option key={id} value={id}>
              {label}
            </option>
          ))}
        </select>
      </label>
      {timed && (
        <label className="db-select-line">
          Time format
          <select
            value={current.date?.time ?? '12h'}
            onChange={(e) => store.updateProperty(database.id, property.id, { date: { format: current.date?.format ?? 'short', time: e.target.value as TimeFormat } })}
          >
            {Object.entries(timeFormatLabels).map(([id, label]) => (
              <option key={id} value={id}>
                {label}
              </option>
            ))}
          </select>
        </label>
      )}
      <label className="db-select-line">
        Remind
        <select disabled={!value} value={value?.reminder ?? 'none'} onChange={(e) => value && write(setReminder(value, e.target.value as ReminderChoice))}>
          {reminderChoices.map((id) => (
            <option key={id} value={id}>
              {reminderLabels[id]}
            </option>
          ))}
        </select>
      </label>
      <button
        type="button"
        className="db-editor-clear"
        onClick={() => {
          write(null);
          close();
        }}
      >
        Clear
      </button>
    </div>
  );
}
