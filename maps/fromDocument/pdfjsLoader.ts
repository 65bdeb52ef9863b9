import type { PdfLib } from './pdfReader';

// pdf.js is loaded only when a PDF is mapped, as its own chunk; its worker is a
// file of the build, so nothing is fetched from outside the app. The legacy
// build carries the few newer built-ins it uses, which older web views lack.

let loading: Promise<PdfLib> | null = null;

/** pdf.js with its worker set up; loaded once per window. */
export function loadPdfJs(): Promise<PdfLib> {
  loading ??= Promise.all([import('pdfjs-dist/legacy/build/pdf.mjs'), import('pdfjs-dist/legacy/build/pdf.worker.min.mjs?url')])
    .then(([lib, worker]) => {
      lib.GlobalWorkerOptions.workerSrc = worker.default;
      return lib as unknown as PdfLib;
    })
    .catch((error: unknown) => {
      loading = null;
      throw error;
    });
  return loading;
}
