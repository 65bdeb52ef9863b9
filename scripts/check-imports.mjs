// Keeps the layers one-directional: each folder may import only the folders in
// its row below, logic modules (.ts) never import views (.tsx), the pure layers
// use no package or browser global that belongs higher up, and no import cycle
// exists, type-only imports included.
import { readFileSync, readdirSync, statSync, existsSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';

const ROOT = resolve(dirname(new URL(import.meta.url).pathname), '..');

// layer → layers it may import. The first matching prefix wins.
export const ALLOWED = [
  ['core/shared', ['core/shared']],
  ['core', ['core']],
  ['editor', ['editor', 'core']],
  ['databases', ['databases', 'editor', 'core']],
  ['search', ['search', 'editor', 'core']],
  ['maps', ['maps', 'search', 'editor', 'core']],
  ['exchange', ['exchange', 'databases', 'maps', 'search', 'editor', 'core']],
  ['cloud', ['cloud', 'editor', 'core']],
  ['app', ['app', 'core', 'editor', 'databases', 'search', 'maps', 'exchange', 'cloud']],
  ['ui', null], // the shell composes everything
  ['e2e', null],
  ['bench', null],
  ['scripts', null],
  // The team server reads documents as the app writes them: the access rules, the workspace's page records, block JSON and comment threads.
  ['server', ['server', 'core/shared', 'core/workspace', 'editor/content', 'editor/schema', 'editor/comments/threadStore.ts']],
];
const FOLDERS = ['server', 'core', 'app', 'editor', 'databases', 'search', 'maps', 'exchange', 'cloud', 'ui', 'e2e', 'bench'];

const VIEW_PACKAGES = ['react', 'react-dom'];

// Browser globals a pure module must not reach for: it would not run in Node or a worker.
export const DOM_GLOBALS = [
  'window', 'document', 'navigator', 'localStorage', 'sessionStorage', 'requestAnimationFrame', 'cancelAnimationFrame',
  'getComputedStyle', 'matchMedia', 'Element', 'HTMLElement', 'KeyboardEvent', 'MouseEvent', 'PointerEvent', 'DragEvent',
  'FocusEvent', 'ClipboardEvent', 'DOMParser', 'MutationObserver', 'ResizeObserver', 'IntersectionObserver',
];

/** A store module: `store.ts` or `somethingStore.ts` in a layer below the shell (tests and hooks aside). */
export function isStoreModule(file) {
  if (/^(ui|e2e|bench|scripts)\//.test(file) || /\.test\.tsx?$/.test(file)) return false;
  return /(^|\/)(store|[a-z][A-Za-z]*Store)\.ts$/.test(file) && !/(^|\/)use[A-Z][A-Za-z]*\.ts$/.test(file);
}

/**
 * Packages and globals refused per kind of module. `allow` names the files
 * excused from a package on purpose, each with its reason.
 */
export const PACKAGE_RULES = [
  {
    name: 'core/shared',
    applies: (file) => file.startsWith('core/shared/'),
    packages: [...VIEW_PACKAGES, 'yjs'],
    dom: true,
    // Helpers that are about Yjs on purpose: file → the packages it may use and why.
    allow: {
      'core/shared/openTransactions.ts': { packages: ['yjs'], why: 'follows a document’s transactions through their public events' },
      'core/shared/listenable.test.ts': { packages: ['yjs'], why: 'tests openTransactions on a real document' },
    },
  },
  { name: 'store module', applies: isStoreModule, packages: VIEW_PACKAGES, dom: true, allow: {} },
];

const packageOf = (spec) => (spec.startsWith('@') ? spec.split('/').slice(0, 2).join('/') : spec.split('/')[0]);

/** Whether `from` may import the package `spec`; returns a reason when refused. */
export function packageRefusal(from, spec, rules = PACKAGE_RULES) {
  if (spec.startsWith('.') || spec.startsWith('/')) return null;
  const pkg = packageOf(spec);
  for (const rule of rules) {
    if (!rule.applies(from) || !rule.packages.includes(pkg)) continue;
    if (rule.allow[from] && (rule.allow[from].packages ?? []).includes(pkg)) continue;
    return `${from} (${rule.name}) may not import ${pkg}`;
  }
  return null;
}

// Blanks comments, strings and template texts, keeping line breaks, so only code is searched.
function codeOnly(src) {
  return src.replace(/\/\*[\s\S]*?\*\/|\/\/[^\n]*|'(?:\\.|[^'\\\n])*'|"(?:\\.|[^"\\\n])*"|`(?:\\[\s\S]|[^`\\])*`/g, (m) =>
    m.replace(/[^\n]/g, ' '),
  );
}

const GLOBAL_RE = new RegExp(`(?<![.\\w$])(${DOM_GLOBALS.join('|')}|HTML[A-Za-z]*Element)\\b(?!\\s*:(?!:))`, 'g');

/** The browser globals a module's source reaches for when its rules refuse them, as reasons. */
export function globalRefusals(from, src, rules = PACKAGE_RULES) {
  const rule = rules.find((r) => r.dom && r.applies(from));
  if (!rule) return [];
  const code = codeOnly(src);
  const found = [];
  for (const m of code.matchAll(GLOBAL_RE)) {
    const line = code.slice(0, m.index).split('\n').length;
    found.push(`${from}:${line} (${rule.name}) may not use the browser global ${m[1]}`);
  }
  return found;
}

function layerOf(file) {
  for (const [prefix, allowed] of ALLOWED) {
    if (file === prefix || file.startsWith(prefix + '/')) return { prefix, allowed };
  }
  return null;
}

/** Whether `from` (a repository path) may import `to`; returns a reason when refused. */
export function refusal(from, to) {
  const layer = layerOf(from);
  if (!layer || layer.allowed === null) return null;
  const target = layerOf(to);
  if (!target) return null;
  const ok = layer.allowed.some((p) => to === p || to.startsWith(p + '/'));
  if (!ok) return `${from} (${layer.prefix}) may not import ${to}`;
  if (!from.startsWith('ui/') && /\.ts$/.test(from) && !/\.test\.ts$/.test(from) && /\.tsx$/.test(to)) {
    return `${from} is logic and may not import the view ${to}`;
  }
  return null;
}

/**
 * The import cycles of a graph (file → files it imports), one per strongly
 * connected group, each written as a path that comes back to its start.
 */
export function findCycles(graph) {
  let next = 0;
  const index = new Map();
  const low = new Map();
  const onStack = new Set();
  const stack = [];
  const groups = [];
  const connect = (start) => {
    // Tarjan's algorithm, iterative so deep import chains cannot overflow the call stack.
    const work = [[start, 0]];
    index.set(start, next);
    low.set(start, next++);
    stack.push(start);
    onStack.add(start);
    while (work.length) {
      const top = work[work.length - 1];
      const [n, i] = top;
      const edges = graph.get(n) ?? [];
      if (i < edges.length) {
        top[1]++;
        const m = edges[i];
        if (!index.has(m)) {
          index.set(m, next);
          low.set(m, next++);
          stack.push(m);
          onStack.add(m);
          work.push([m, 0]);
        } else if (onStack.has(m)) low.set(n, Math.min(low.get(n), index.get(m)));
        continue;
      }
      work.pop();
      if (work.length) {
        const parent = work[work.length - 1][0];
        low.set(parent, Math.min(low.get(parent), low.get(n)));
      }
      if (low.get(n) === index.get(n)) {
        const group = [];
        let m;
        do {
          m = stack.pop();
          onStack.delete(m);
          group.push(m);
        } while (m !== n);
        if (group.length > 1 || (graph.get(n) ?? []).includes(n)) groups.push(group);
      }
    }
  };
  for (const n of graph.keys()) if (!index.has(n)) connect(n);
  return groups.map((group) => cycleIn(graph, new Set(group)));
}

// A shortest path from the group's first file back to itself, inside the group.
function cycleIn(graph, members) {
  const start = [...members].sort()[0];
  const from = new Map([[start, null]]);
  const queue = [start];
  while (queue.length) {
    const n = queue.shift();
    for (const m of graph.get(n) ?? []) {
      if (!members.has(m)) continue;
      if (m === start) {
        const path = [start];
        for (let k = n; k !== start; k = from.get(k)) path.splice(1, 0, k);
        return [...path, start];
      }
      if (!from.has(m)) {
        from.set(m, n);
        queue.push(m);
      }
    }
  }
  return [start, start];
}

function walk(dir, out) {
  if (!existsSync(dir)) return out;
  for (const name of readdirSync(dir)) {
    if (name === 'node_modules' || name === 'build') continue;
    const p = join(dir, name);
    if (statSync(p).isDirectory()) walk(p, out);
    else if (/\.(ts|tsx)$/.test(name) && !name.endsWith('.d.ts')) out.push(p);
  }
  return out;
}

function resolveImport(fromAbs, spec) {
  if (!spec.startsWith('.')) return null;
  const base = resolve(dirname(fromAbs), spec);
  for (const cand of [base, base + '.ts', base + '.tsx', join(base, 'index.ts'), join(base, 'index.tsx')]) {
    if (existsSync(cand) && statSync(cand).isFile()) return cand;
  }
  return null;
}

const IMPORT_RE = /(?:^|\n)\s*(import|export)\s+(type\s+)?(?:[^'";]*?\s+from\s+)?['"]([^'"]+)['"]/g;
const DYNAMIC_RE = /import\(\s*['"]([^'"]+)['"]\s*\)/g;

function main() {
  const files = FOLDERS.flatMap((f) => walk(join(ROOT, f), []));
  const graph = new Map();
  const problems = [];
  for (const abs of files) {
    const from = relative(ROOT, abs);
    const src = readFileSync(abs, 'utf8');
    const edges = [];
    const specs = [];
    for (const m of src.matchAll(IMPORT_RE)) specs.push({ spec: m[3] });
    for (const m of src.matchAll(DYNAMIC_RE)) specs.push({ spec: m[1], dynamic: true });
    for (const { spec, dynamic } of specs) {
      const pkgWhy = packageRefusal(from, spec);
      if (pkgWhy) problems.push(pkgWhy);
      const target = resolveImport(abs, spec);
      if (!target) continue;
      const to = relative(ROOT, target);
      const why = refusal(from, to);
      if (why) problems.push(why);
      // A dynamic import loads later, so it cannot close a cycle at load time; a type-only one still ties the modules together.
      if (!dynamic) edges.push(to);
    }
    problems.push(...globalRefusals(from, src));
    graph.set(from, edges);
  }
  for (const cycle of findCycles(graph)) problems.push(`import cycle: ${cycle.join(' → ')}`);
  if (problems.length) {
    for (const p of problems) console.error(`[imports] ${p}`);
    process.exit(1);
  }
  console.log(`[imports] ${files.length} files, layers and packages respected, no cycles`);
}

if (process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname)) main();
