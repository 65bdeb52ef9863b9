import { defineConfig } from 'vitest/config';

// Benchmarks print their figures; they are run by `npm run bench`, never by `make test`.
export default defineConfig({
  define: { LOCAL_ONLY: 'true' },
  test: {
    include: ['bench/**/*.bench.ts'],
    environment: 'node',
    setupFiles: ['scripts/vitest-setup.ts'],
    testTimeout: 600_000,
    fileParallelism: false,
  },
});
