import type { ComponentType } from 'react';
import type { ViewType } from '../../model/types';
import { BoardView } from './board/BoardView';
import { CalendarView } from './calendar/CalendarView';
import { ChartView } from './chart/ChartView';
import { GalleryView } from './gallery/GalleryView';
import { ListView } from './list/ListView';
import { TableView } from './table/TableView';
import { TimelineView } from './timeline/TimelineView';
import type { LayoutProps } from './layoutProps';
import './layouts.css';

export type { LayoutProps } from './layoutProps';

/**
 * A layout drawn afresh for each view: state kept while a view is shown
 * (collapsed groups, the shown month, "Load more") never carries over to the
 * next view of the same layout.
 */
function perView(Layout: ComponentType<LayoutProps>): ComponentType<LayoutProps> {
  function PerView({ ctx }: LayoutProps) {
    return <Layout key={ctx.view.id} ctx={ctx} />;
  }
  PerView.displayName = `PerView(${Layout.name})`;
  return PerView;
}

/** The layouts this build draws; a view of a type missing here says so. */
export const LAYOUT_VIEWS: Partial<Record<ViewType, ComponentType<LayoutProps>>> = {
  table: perView(TableView),
  list: perView(ListView),
  board: perView(BoardView),
  gallery: perView(GalleryView),
  calendar: perView(CalendarView),
  timeline: perView(TimelineView),
  chart: perView(ChartView),
};
