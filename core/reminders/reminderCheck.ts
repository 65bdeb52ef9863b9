import type { InboxItem, Reminder } from '../workspace/reminders';
import { reminderText } from '../workspace/reminders';

export const CHECK_EVERY_MS = 15_000;
export const REMINDER_TOAST_MS = 6000;
export const NOTIFICATION_TITLE = 'Tesk reminder';

/** What the check reads and where a fired reminder is announced. */
export interface ReminderCheckHost {
  /** The reminders due now, in firing order. */
  due(): Reminder[];
  /** Fires one; nothing when it was already fired. */
  fire(reminder: Reminder): InboxItem | undefined;
  pageTitle(pageId: string): string;
  toast(message: string, durationMs: number): void;
  /** Shows a desktop notification when they exist and are permitted; a click opens the page. */
  notifyDesktop?(title: string, body: string, pageId: string): void;
}

/** Fires every due reminder once, each with its own toast (and notification); returns how many fired. */
export function checkReminders(host: ReminderCheckHost): number {
  let fired = 0;
  for (const reminder of host.due()) {
    if (!host.fire(reminder)) continue;
    fired++;
    const text = reminderText(reminder.label, host.pageTitle(reminder.pageId), reminder.context);
    host.toast(`⏰ ${text}`, REMINDER_TOAST_MS);
    try {
      host.notifyDesktop?.(NOTIFICATION_TITLE, text, reminder.pageId);
    } catch (error) {
      // The toast has already told the user; a refused notification changes nothing.
      console.warn('[reminders] a desktop notification failed:', error);
    }
  }
  return fired;
}

/** Runs the check at once and then every 15 s; returns the stop function. */
export function startReminderCheck(host: ReminderCheckHost): () => void {
  const run = () => {
    try {
      checkReminders(host);
    } catch (error) {
      console.warn('[reminders] the check failed:', error);
    }
  };
  run();
  const timer = setInterval(run, CHECK_EVERY_MS);
  return () => clearInterval(timer);
}

/** A desktop notification through the web view, when it has them and the user allowed them. */
export function browserNotifier(open: (pageId: string) => void): ReminderCheckHost['notifyDesktop'] {
  return (title, body, pageId) => {
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return;
    const notification = new Notification(title, { body });
    notification.onclick = () => {
      window.focus();
      open(pageId);
    };
  };
}
