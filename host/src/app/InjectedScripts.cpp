#include "app/InjectedScripts.h"

namespace tesk::app {
namespace {

// Only ever fed compile-time constants (platform name, version), never page input.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

constexpr std::string_view kMarker = R"JS((() => {
  if (Object.prototype.hasOwnProperty.call(window, 'teskHost')) return;
  const eventName = '@EVENT@';
  const host = Object.freeze({
    platform: '@PLATFORM@',
    version: '@VERSION@',
    /** Calls `listener({ path, name })` after each saved download ({ path: null, name, error } when it failed); returns the disposer. */
    onDownload(listener) {
      if (typeof listener !== 'function') throw new TypeError('onDownload needs a function');
      const handler = (event) => listener(event.detail);
      window.addEventListener(eventName, handler);
      return () => window.removeEventListener(eventName, handler);
    },
  });
  Object.defineProperty(window, 'teskHost', { value: host, enumerable: false, configurable: false, writable: false });
})();)JS";

// The rules: an unhandled main-button click without Meta or Alt, on the nearest
// anchor of the composed path, whose target (or the base target) is "_blank" or
// with Ctrl or Shift held, and whose scheme is http, https, mailto or tel. In the
// top frame any such click qualifies, whatever its target: it would take the window
// away from the app, and following it first would already contact the address.
constexpr std::string_view kLinks = R"JS((() => {
  const post = @POST@;
  const outside = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  const isAnchor = (node) =>
    (typeof HTMLAnchorElement !== 'undefined' && node instanceof HTMLAnchorElement) ||
    (typeof SVGAElement !== 'undefined' && node instanceof SVGAElement);
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find(isAnchor);
    if (!anchor) return;
    const href = anchor.getAttribute('href') ?? anchor.getAttribute('xlink:href');
    if (href === null) return;
    let target = anchor.getAttribute('target');
    if (target === null) target = document.querySelector('base[target]')?.getAttribute('target') ?? '';
    const topFrame = window.top === window;
    if (!topFrame && target.toLowerCase() !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(href, anchor.baseURI);
    } catch {
      return;
    }
    if (!outside.has(url.protocol)) return;
    event.preventDefault();
    post(url.href);
  });
})();)JS";

// Kept free of C++ escapes: bench/host.bench.ts reads it from this file verbatim.
constexpr std::string_view kReadyBeacon = R"JS((() => {
  if (window.top !== window) return;
  const post = @POST@;
  const marks = {};
  const at = (time) => performance.timeOrigin + time;
  // Where the time before the shell went: navigation start, the start document and its
  // module script received ("fetched"), the page's own "tesk:" marks and each kind of paint.
  const timeline = () => {
    const moments = { start: performance.timeOrigin };
    const [navigation] = performance.getEntriesByType('navigation');
    if (navigation) moments.document = at(navigation.responseEnd);
    const script = document.querySelector('script[type="module"][src]');
    const loaded = script && performance.getEntriesByName(script.src)[0];
    if (loaded) moments.fetched = at(loaded.responseEnd);
    for (const entry of performance.getEntriesByType('paint')) moments[entry.name] = at(entry.startTime);
    for (const entry of performance.getEntriesByType('mark')) {
      if (entry.name.startsWith('tesk:')) moments[entry.name.slice(5)] = at(entry.startTime);
    }
    return moments;
  };
  const report = () => {
    if (marks.paint === undefined || marks.shell === undefined) return;
    marks.timeline = timeline();
    post(JSON.stringify(marks));
  };
  new PerformanceObserver((list) => {
    const paint = list.getEntries().find((entry) => entry.name === 'first-contentful-paint');
    if (paint && marks.paint === undefined) {
      marks.paint = at(paint.startTime);
      report();
    }
  }).observe({ type: 'paint', buffered: true });
  const look = () => {
    if (document.querySelector('nav[aria-label="Sidebar"]') === null) return requestAnimationFrame(look);
    // The frame that draws the sidebar has been produced once the next task runs.
    requestAnimationFrame(() => setTimeout(() => {
      marks.shell = at(performance.now());
      report();
    }));
  };
  requestAnimationFrame(look);
})();)JS";

}  // namespace

std::string hostMarkerScript(std::string_view platform, std::string_view version) {
  auto script = replaceAll(std::string(kMarker), "@EVENT@", kDownloadEvent);
  script = replaceAll(std::move(script), "@PLATFORM@", platform);
  return replaceAll(std::move(script), "@VERSION@", version);
}

std::string outsideLinkScript(std::string_view postCall) {
  return replaceAll(std::string(kLinks), "@POST@", postCall);
}

std::string readyBeaconScript(std::string_view postCall) {
  return replaceAll(std::string(kReadyBeacon), "@POST@", postCall);
}

}  // namespace tesk::app
