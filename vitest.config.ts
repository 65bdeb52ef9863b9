import { defineConfig } from 'vitest/config';

export default defineConfig({
  define: { LOCAL_ONLY: 'true' },
  test: {
    include: ['{core,app,editor,databases,search,maps,exchange,cloud,ui,scripts}/**/*.test.{ts,tsx}'],
    environment: 'node',
    setupFiles: ['scripts/vitest-setup.ts'],
    testTimeout: 20000,
  },
});
