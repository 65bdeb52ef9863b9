import { AtSign, Bell, Zap } from 'lucide-react';
import { useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { relativeTime } from '../../core/shared/relativeTime';
import { useApp } from '../app/context';
import { useNow } from '../common/useNow';
import { useStore } from '../../core/react/useStore';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';
import { INBOX_EMPTY, inboxList, inboxText, type InboxSource } from './inboxItems';

type Permission = 'default' | 'granted' | 'denied' | 'unsupported';

function notificationPermission(): Permission {
  return typeof Notification === 'undefined' ? 'unsupported' : Notification.permission;
}

/** The inbox: fired reminders and notices, newest first. */
export function InboxView() {
  const app = useApp();
  const source: InboxSource = app.store;
  const items = useStore(app.store, () => inboxList(source));
  const now = useNow(30_000);
  const [permission, setPermission] = useState<Permission>(notificationPermission);

  const mark = (id: string, read: boolean) => source.markInboxRead?.(id, read);
  const unread = items.filter((i) => !i.read);

  return (
    <div className="inbox page-width">
      <div className="inbox-head">
        <h1 className="view-heading">Inbox</h1>
        {unread.length > 1 && (
          <button type="button" className="btn btn-small" onClick={() => unread.forEach((i) => mark(i.id, true))}>
            Mark all as read
          </button>
        )}
      </div>
      {permission === 'default' && (
        <div className="inbox-notice">
          <Bell size={16} aria-hidden="true" />
          <span>Get a system notification when a reminder is due.</span>
          <button
            type="button"
            className="btn btn-small"
            onClick={() => {
              void Notification.requestPermission().then(
                (answer) => setPermission(answer),
                () => setPermission(notificationPermission()),
              );
            }}
          >
            Turn on notifications
          </button>
        </div>
      )}
      {items.length === 0 ? (
        <p className="muted">{INBOX_EMPTY}</p>
      ) : (
        <ul className="inbox-list">
          {items.map((item) => {
            const page = item.pageId ? app.store.getPage(item.pageId) : undefined;
            const Icon = item.kind === 'reminder' ? Bell : item.kind === 'mention' ? AtSign : Zap;
            return (
              <li key={item.id} className={`inbox-item${item.read ? '' : ' unread'}`}>
                <button
                  type="button"
                  className="inbox-open"
                  onClick={() => {
                    if (!item.read) mark(item.id, true);
                    if (page) navigate(pageAddress(page.id));
                  }}
                >
                  <Icon size={16} className="inbox-kind" aria-hidden="true" />
                  <span className="inbox-text">
                    <span className="inbox-title">
                      {inboxText(item.title, item.context)}
                      {!item.read && <span className="visually-hidden"> (unread)</span>}
                    </span>
                    <span className="inbox-meta">
                      {page && (
                        <>
                          <PageIcon page={page} size={13} /> {displayTitle(page.title)} ·{' '}
                        </>
                      )}
                      {relativeTime(item.createdAt, now)}
                    </span>
                  </span>
                </button>
                <button type="button" className="btn btn-small" onClick={() => mark(item.id, !item.read)}>
                  {item.read ? 'Mark as unread' : 'Mark as read'}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
