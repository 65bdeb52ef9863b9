/** What the desktop host puts on the window; its presence means the app runs inside the host. */
interface DesktopHost {
  readonly platform: string;
  readonly version: string;
}

/** Whether this build runs inside the desktop executable rather than a browser tab. */
export function inDesktopApp(scope: object | undefined = typeof window === 'undefined' ? undefined : window): boolean {
  const host = (scope as { teskHost?: DesktopHost } | undefined)?.teskHost;
  return typeof host === 'object' && host !== null && typeof host.platform === 'string';
}
