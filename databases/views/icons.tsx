import {
  ArrowUpRight, AtSign, BarChart3, Calculator, Calendar, CalendarDays, CheckSquare, ChevronDownCircle, CircleDot, Clock, Fingerprint,
  GanttChart, Hash, Kanban, LayoutGrid, Link, List, MousePointerClick, Paperclip, Phone, Sigma, Table2, Tags, Text, Type, User, UserPen,
  UserRound, type LucideIcon,
} from 'lucide-react';
import type { ReactNode } from 'react';
import { typeFacts, type PropertyType, type TypeIconName, type ViewType } from '../model/types';

const VIEW_ICONS: Record<ViewType, LucideIcon> = {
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

// One picture per icon name of the property-type table.
const TYPE_ICONS: Readonly<Record<TypeIconName, LucideIcon>> = {
  title: Type,
  text: Text,
  hash: Hash,
  dropdown: ChevronDownCircle,
  tags: Tags,
  'status-dot': CircleDot,
  calendar: CalendarDays,
  person: User,
  paperclip: Paperclip,
  checkbox: CheckSquare,
  link: Link,
  at: AtSign,
  phone: Phone,
  sigma: Sigma,
  arrow: ArrowUpRight,
  calculator: Calculator,
  clock: Clock,
  'person-created': UserRound,
  'person-edited': UserPen,
  fingerprint: Fingerprint,
  pointer: MousePointerClick,
};

/** The picture of a property type, the same in the table header, the property menu and the row's property list. */
export function TypeIcon({ type, size = 14, className }: { type: PropertyType; size?: number; className?: string }): ReactNode {
  const Icon = TYPE_ICONS[typeFacts(type).icon] ?? Type;
  return <Icon size={size} aria-hidden="true" className={className} />;
}
