import { defineConfig } from 'vitest/config';

// Journeys through the desktop executable: a virtual display for the run, one
// WebKitWebDriver per test. Run after the host is built (host/build/tesk).
export default defineConfig({
  test: {
    include: ['e2e/host/**/*.test.ts'],
    environment: 'node',
    globalSetup: ['e2e/host/display.ts'],
    testTimeout: 120_000,
    hookTimeout: 60_000,
    // Each journey owns its driver, port and folders, so files may run side by side.
    maxWorkers: 3,
  },
});
