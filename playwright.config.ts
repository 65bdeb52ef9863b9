import { defineConfig } from '@playwright/test';
import { execFileSync } from 'node:child_process';

// Journeys drive Debian's chromium, found on PATH; no browser is downloaded.
function chromiumPath(): string {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('chromium was not found on PATH; run scripts/setup');
}

const port = Number(process.env.TESK_E2E_PORT ?? 4317);
const root = process.getuid?.() === 0;
// A separate build folder lets several journeys run side by side during development.
const dist = process.env.TESK_DIST ?? 'dist';
// Journeys that time the page's own thread (a probe timer must get its turn) run after the
// others, one at a time, so the machine's other work does not count against the page.
// Run one of them alone with --no-deps, or the other journeys run first.
const TIMED = ['**/hostileInput.test.ts', '**/mapCanvasLayout.test.ts', '**/documentToMap.test.ts'];

export default defineConfig({
  testDir: 'e2e',
  testMatch: '**/*.test.ts',
  testIgnore: 'host/**',
  projects: [
    { name: 'journeys', testIgnore: ['host/**', ...TIMED] },
    { name: 'timed', testMatch: TIMED, dependencies: ['journeys'], workers: 1 },
  ],
  timeout: 60_000,
  expect: { timeout: 10_000 },
  fullyParallel: true,
  workers: process.env.CI ? 4 : 6,
  retries: 0,
  outputDir: 'test-results/e2e',
  use: {
    baseURL: `http://127.0.0.1:${port}/`,
    viewport: { width: 1280, height: 820 },
    trace: 'off',
    launchOptions: {
      executablePath: chromiumPath(),
      args: [
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        ...(root ? ['--no-sandbox'] : []),
      ],
    },
  },
  webServer: {
    // Several journeys may run side by side from one checkout; vite would refuse a second preview.
    command: `npx vite preview --host 127.0.0.1 --port ${port} --strictPort --bypass-lock --outDir ${dist}`,
    url: `http://127.0.0.1:${port}/`,
    reuseExistingServer: !process.env.CI,
    timeout: 60_000,
  },
});
