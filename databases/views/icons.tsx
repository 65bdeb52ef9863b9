import {
  ArrowUpRight, AtSign, BarChart3, Calculator, Calendar, CalendarDays, CheckSquare, CircleDot, Clock, Fingerprint, GanttChart, Hash,
  Kanban, LayoutGrid, Link, List, ListChecks, MousePointerClick, Paperclip, Phone, Sigma, Table2, Tags, Type, User, UserPen, UserRound,
} from 'lucide-react';
import type { ReactNode } from 'react';
import type { PropertyType, ViewType } from '../model/types';

const VIEW_ICONS: Record<ViewType, typeof Table2> = {
  table: Table2,
  board: Kanban,
  list: List,
  gallery: LayoutGrid,
  calendar: Calendar,
  timeline: GanttChart,
  chart: BarChart3,
};

/** The picture of a layout. */
export function ViewIcon({ type, size = 14 }: { type: ViewType; size?: number }): ReactNode {
  const Icon = VIEW_ICONS[type] ?? Table2;
  return <Icon size={size} aria-hidden="true" />;
}

const TYPE_ICONS: Record<PropertyType, typeof Type> = {
  title: Type,
  text: Type,
  number: Hash,
  select: CircleDot,
  multi_select: Tags,
  status: ListChecks,
  date: CalendarDays,
  person: User,
  files: Paperclip,
  checkbox: CheckSquare,
  url: Link,
  email: AtSign,
  phone: Phone,
  formula: Sigma,
  relation: ArrowUpRight,
  rollup: Calculator,
  created_time: Clock,
  created_by: UserRound,
  last_edited_time: Clock,
  last_edited_by: UserPen,
  unique_id: Fingerprint,
  button: MousePointerClick,
};

/** The picture of a property type. */
export function TypeIcon({ type, size = 14 }: { type: PropertyType; size?: number }): ReactNode {
  const Icon = TYPE_ICONS[type] ?? Type;
  return <Icon size={size} aria-hidden="true" />;
}
