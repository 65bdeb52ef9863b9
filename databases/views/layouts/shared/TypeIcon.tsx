import {
  ArrowUpRight,
  AtSign,
  Calendar,
  CheckSquare,
  CircleDot,
  Clock,
  Fingerprint,
  Hash,
  Link,
  List,
  ListChecks,
  MousePointerClick,
  Paperclip,
  Phone,
  Sigma,
  Text,
  Type,
  User,
  UserCheck,
  Search,
  ChevronDownCircle,
  type LucideIcon,
} from 'lucide-react';
import type { PropertyType } from '../../../model/types';

const ICONS: Record<PropertyType, LucideIcon> = {
  title: Type,
  text: Text,
  number: Hash,
  select: ChevronDownCircle,
  multi_select: List,
  status: CircleDot,
  date: Calendar,
  person: User,
  files: Paperclip,
  checkbox: CheckSquare,
  url: Link,
  email: AtSign,
  phone: Phone,
  formula: Sigma,
  relation: ArrowUpRight,
  rollup: Search,
  created_time: Clock,
  created_by: UserCheck,
  last_edited_time: Clock,
  last_edited_by: UserCheck,
  unique_id: Fingerprint,
  button: MousePointerClick,
};

/** The small icon of a property type. */
export function TypeIcon({ type }: { type: PropertyType }) {
  const Icon = ICONS[type] ?? ListChecks;
  return <Icon size={14} aria-hidden="true" className="db-type-icon" />;
}
