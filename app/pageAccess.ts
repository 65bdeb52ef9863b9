import type { CloudSession } from '../cloud/cloudSession';

export interface PageAccess {
  /** Typing, moving and changing the page. */
  readonly edit: boolean;
  readonly comment: boolean;
  /** Managing access and publishing. */
  readonly manage: boolean;
}

const FULL: PageAccess = Object.freeze({ edit: true, comment: true, manage: true });

/** What the user may do with a page: everything on this device; in a shared workspace, what their level allows and no refused write forbids. */
export function pageAccess(cloud: CloudSession | null, pageId: string): PageAccess {
  if (!cloud) return FULL;
  return {
    edit: cloud.can(pageId, 'edit') && !cloud.isRefused(`page:${pageId}`),
    comment: cloud.can(pageId, 'comment'),
    manage: cloud.can(pageId, 'full'),
  };
}
