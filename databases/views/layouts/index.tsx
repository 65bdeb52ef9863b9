import type { ComponentType } from 'react';
import type { ViewType } from '../../model/types';
import type { ViewContext } from '../context';
import { BoardView } from './board/BoardView';
import { CalendarView } from './calendar/CalendarView';
import { ChartView } from './chart/ChartView';
import { GalleryView } from './gallery/GalleryView';
import { ListView } from './list/ListView';
import { TableView } from './table/TableView';
import { TimelineView } from './timeline/TimelineView';
import './layouts.css';

/** Props of every layout. */
export interface LayoutProps {
  readonly ctx: ViewContext;
}

/** The layouts this build draws; a view of a type missing here says so. */
export const LAYOUT_VIEWS: Partial<Record<ViewType, ComponentType<LayoutProps>>> = {
  table: TableView,
  list: ListView,
  board: BoardView,
  gallery: GalleryView,
  calendar: CalendarView,
  timeline: TimelineView,
  chart: ChartView,
};
