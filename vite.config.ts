import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';

// The faces the first screen draws with: the interface's text and the code runs of the start page.
const FIRST_SCREEN_FONTS = [/^assets\/inter-latin-wght-normal-[\w-]+\.woff2$/, /^assets\/jetbrains-mono-latin-wght-normal-[\w-]+\.woff2$/];

/**
 * Preloads the first screen's fonts from the start document, so they arrive with the
 * script instead of after the first layout asks for them (the web view holds back the
 * first paint of text until its face has loaded).
 */
function preloadFirstScreenFonts(): Plugin {
  return {
    name: 'tesk-preload-first-screen-fonts',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler: (_html, ctx) =>
        Object.keys(ctx.bundle ?? {})
          .filter((file) => FIRST_SCREEN_FONTS.some((pattern) => pattern.test(file)))
          .sort()
          .map((file) => ({
            tag: 'link',
            attrs: { rel: 'preload', href: `/${file}`, as: 'font', type: 'font/woff2', crossorigin: '' },
            injectTo: 'head' as const,
          })),
    },
  };
}

// The desktop host serves dist/ from a table keyed by path, so every asset
// gets a content hash and lives under /assets/. `--mode server` builds the same
// front-end for the Tesk server, with accounts and sync switched on.
export default defineConfig(({ mode }) => ({
  plugins: [react(), preloadFirstScreenFonts()],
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
      // A lazily loaded module fetches its own imports once it arrives, each a local request;
      // preloading them as well cost a second request each wherever a preload is not kept
      // for the import. Style sheets still load with the module that needs them.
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
