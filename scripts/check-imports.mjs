// Keeps the layers one-directional: each folder may import only the folders in
// its row below, logic modules (.ts) never import views (.tsx), and no import cycle exists.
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
];
const FOLDERS = ['core', 'app', 'editor', 'databases', 'search', 'maps', 'exchange', 'cloud', 'ui', 'e2e', 'bench'];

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
    for (const m of src.matchAll(IMPORT_RE)) specs.push({ spec: m[3], typeOnly: !!m[2] });
    for (const m of src.matchAll(DYNAMIC_RE)) specs.push({ spec: m[1], typeOnly: false, dynamic: true });
    for (const { spec, typeOnly, dynamic } of specs) {
      const target = resolveImport(abs, spec);
      if (!target) continue;
      const to = relative(ROOT, target);
      const why = refusal(from, to);
      if (why) problems.push(why);
      if (!typeOnly && !dynamic) edges.push(to);
    }
    graph.set(from, edges);
  }
  // Cycles among value imports.
  const state = new Map();
  const stack = [];
  const visit = (n) => {
    state.set(n, 1);
    stack.push(n);
    for (const m of graph.get(n) ?? []) {
      if (state.get(m) === 1) problems.push(`import cycle: ${[...stack.slice(stack.indexOf(m)), m].join(' → ')}`);
      else if (!state.has(m)) visit(m);
    }
    stack.pop();
    state.set(n, 2);
  };
  for (const n of graph.keys()) if (!state.has(n)) visit(n);
  if (problems.length) {
    for (const p of problems) console.error(`[imports] ${p}`);
    process.exit(1);
  }
  console.log(`[imports] ${files.length} files, layers respected, no cycles`);
}

if (process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname)) main();
