/** How much the web view stores for this site, and how much it may, when the platform says. */
export interface StorageEstimateResult {
  readonly usage: number;
  readonly quota: number | null;
}

type EstimateSource = { estimate?: () => Promise<StorageEstimate> } | undefined;

function platformStorage(): EstimateSource {
  return typeof navigator === 'undefined' ? undefined : (navigator.storage as EstimateSource);
}

/** The platform's storage estimate, or null when it has none or refuses. */
export async function storageEstimate(source: EstimateSource = platformStorage()): Promise<StorageEstimateResult | null> {
  if (!source?.estimate) return null;
  try {
    const { usage, quota } = await source.estimate();
    if (typeof usage !== 'number' || !Number.isFinite(usage)) return null;
    return Object.freeze({ usage, quota: typeof quota === 'number' && Number.isFinite(quota) ? quota : null });
  } catch {
    return null;
  }
}

/** A byte count for people: "512 B", "1.5 KB", "12 MB", "3.2 GB". */
export function formatBytes(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes < 1024) return `${Math.max(0, Math.round(bytes || 0))} B`;
  const units = ['KB', 'MB', 'GB', 'TB'];
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${value < 10 ? Math.round(value * 10) / 10 : Math.round(value)} ${units[unit]}`;
}
