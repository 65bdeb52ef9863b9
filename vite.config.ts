import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

// The desktop host serves dist/ from a table keyed by path, so every asset
// gets a content hash and lives under /assets/. `--mode server` builds the same
// front-end for the Tesk server, with accounts and sync switched on.
export default defineConfig(({ mode }) => ({
  plugins: [react()],
  publicDir: 'assets/public',
  define: {
    LOCAL_ONLY: mode === 'server' ? 'false' : 'true',
  },
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    target: 'es2022',
    chunkSizeWarningLimit: 4096,
    sourcemap: false,
    modulePreload: {
      // A lazily loaded module fetches its own imports; preloading them too made the desktop
      // host fetch each one twice (its web view keeps no memory cache, so a preload is gone by
      // the time the import asks). Style sheets still load with the module that needs them.
      resolveDependencies: (_file, deps, { hostType }) => (hostType === 'html' ? deps : deps.filter((dep) => dep.endsWith('.css'))),
    },
    rollupOptions: {
      output: {
        // The Word reader's chunk keeps a plain name (its entry file is mammoth's lib/index).
        chunkFileNames: (chunk) =>
          chunk.moduleIds.some((id) => /[\\/]node_modules[\\/]mammoth[\\/]/.test(id)) ? 'assets/mammoth-[hash].js' : 'assets/[name]-[hash].js',
      },
    },
  },
  server: { host: '127.0.0.1', port: 5173, strictPort: false },
  preview: { host: '127.0.0.1' },
}));
