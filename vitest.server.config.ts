import { defineConfig } from 'vitest/config';

// The Tesk server's own tests: real SQLite files, real sockets, a PostgreSQL
// started in a temporary folder. Kept apart from the front-end's unit suite.
export default defineConfig({
  test: {
    include: ['server/**/*.test.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    passWithNoTests: true,
  },
});
