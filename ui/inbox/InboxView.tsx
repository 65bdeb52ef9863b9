import { AtSign, Bell, MessageSquare, Share2, Zap, type LucideIcon } from 'lucide-react';
import { useState } from 'react';
import { navigate, pageAddress } from '../../core/prefs/routes';
import { relativeTime } from '../../core/shared/relativeTime';
import { useApp } from '../app/context';
import { useNow } from '../common/useNow';
import { useStore } from '../../core/react/useStore';
import { PageIcon } from '../sidebar/PageTree';
import { displayTitle } from '../shell/windowTitle';
import { INBOX_EMPTY, INBOX_EMPTY_SHARED, inboxList, inboxRows, inboxText } from './inboxItems';
import { useCloud } from '../cloud/useCloud';

/** The icon of an inbox item by its kind; automations and anything unknown get the bolt. */
const KIND_ICONS: Readonly<Record<string, LucideIcon>> = {
  reminder: Bell,
  mention: AtSign,
  comment_mention: AtSign,
  comment_reply: MessageSquare,
  shared: Share2,
};

type Permission = 'default' | 'granted' | 'denied' | 'unsupported';

function notificationPermission(): Permission {
  return typeof Notification === 'undefined' ? 'unsupported' : Notification.permission;
}

/** The inbox: fired reminders and notices, newest first. */
export function InboxView() {
  const app = useApp();
  const local = useStore(app.inbox, (inbox) => inboxList(inbox));
  // A shared workspace adds the server's notifications.
  const server = useCloud(app, (c) => c?.notifications ?? []);
  const items = inboxRows(local, server);
  const now = useNow(30_000);
  const [permission, setPermission] = useState<Permission>(notificationPermission);

  const mark = (row: (typeof items)[number], read: boolean) => {
    if (row.from === 'server') void app.cloud?.markRead([row.item.id], read);
    else app.inbox.markInboxRead(row.item.id, read);
  };
  const unread = items.filter((row) => !row.item.read);

  return (
    <div className="inbox page-width">
      <div className="inbox-head">
        <h1 className="view-heading">Inbox</h1>
        {unread.length > 1 && (
          <button type="button" className="btn btn-small" onClick={() => {
              if (unread.some((row) => row.from === 'server')) void app.cloud?.markRead('all');
              unread.forEach((row) => row.from === 'local' && mark(row, true));
            }}>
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
        <p className="muted">{app.cloud ? INBOX_EMPTY_SHARED : INBOX_EMPTY}</p>
      ) : (
        <ul className="inbox-list">
          {items.map((row) => {
            const { item } = row;
            const page = item.pageId ? app.store.getPage(item.pageId) : undefined;
            const Icon = KIND_ICONS[item.kind] ?? Zap;
            const text = row.from === 'server' ? row.item.text : inboxText(row.item.title, row.item.context);
            return (
              <li key={`${row.from}:${item.id}`} className={`inbox-item${item.read ? '' : ' unread'}`}>
                <button
                  type="button"
                  className="inbox-open"
                  onClick={() => {
                    if (!item.read) mark(row, true);
                    if (page) navigate(pageAddress(page.id));
                  }}
                >
                  <Icon size={16} className="inbox-kind" aria-hidden="true" />
                  <span className="inbox-text">
                    <span className="inbox-title">
                      {text}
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
                <button type="button" className="btn btn-small" onClick={() => mark(row, !item.read)}>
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
