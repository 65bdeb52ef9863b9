// The code block's languages: the highlighter's set, their display names and the aliases read from stored values.

/** The language ids the highlighter knows. */
export const CODE_LANGUAGE_IDS: readonly string[] = Object.freeze([
  'arduino', 'bash', 'c', 'cpp', 'csharp', 'css', 'diff', 'go', 'graphql', 'ini', 'java', 'javascript', 'json',
  'kotlin', 'less', 'lua', 'makefile', 'markdown', 'objectivec', 'perl', 'php', 'php-template', 'plaintext',
  'python', 'python-repl', 'r', 'ruby', 'rust', 'scss', 'shell', 'sql', 'swift', 'typescript', 'vbnet', 'wasm',
  'xml', 'yaml',
]);

const NAMES: Record<string, string> = {
  plaintext: 'Plain text',
  javascript: 'JavaScript',
  typescript: 'TypeScript',
  python: 'Python',
  bash: 'Bash',
  shell: 'Shell',
  json: 'JSON',
  xml: 'HTML / XML',
  css: 'CSS',
  scss: 'SCSS',
  markdown: 'Markdown',
  vbnet: 'VB.NET',
  java: 'Java',
  kotlin: 'Kotlin',
  swift: 'Swift',
  go: 'Go',
  rust: 'Rust',
  ruby: 'Ruby',
  php: 'PHP',
  c: 'C',
  cpp: 'C++',
  csharp: 'C#',
  sql: 'SQL',
  less: 'Less',
  yaml: 'YAML',
  diff: 'Diff',
  graphql: 'GraphQL',
  lua: 'Lua',
  perl: 'Perl',
  r: 'R',
  makefile: 'Makefile',
  objectivec: 'Objective-C',
  ini: 'INI / TOML',
  wasm: 'WebAssembly',
  'python-repl': 'Python REPL',
};

const ALIASES: Record<string, string> = {
  js: 'javascript',
  ts: 'typescript',
  py: 'python',
  sh: 'bash',
  html: 'xml',
  yml: 'yaml',
  md: 'markdown',
  rb: 'ruby',
  rs: 'rust',
  'c++': 'cpp',
  cs: 'csharp',
};

const KNOWN = new Set(CODE_LANGUAGE_IDS);

/** The language a stored value stands for: its alias resolved, "plaintext" when unknown or absent. */
export function codeLanguage(stored: unknown): string {
  if (typeof stored !== 'string') return 'plaintext';
  const id = ALIASES[stored] ?? stored;
  return KNOWN.has(id) ? id : 'plaintext';
}

/** The name a language is shown by (its id when it has no name of its own). */
export function languageName(id: string): string {
  return NAMES[id] ?? id;
}

/** The menu's choices: "plaintext" first, then every other language by id. */
export const LANGUAGE_CHOICES: readonly { id: string; name: string }[] = Object.freeze([
  { id: 'plaintext', name: languageName('plaintext') },
  ...CODE_LANGUAGE_IDS.filter((id) => id !== 'plaintext')
    .slice()
    .sort()
    .map((id) => ({ id, name: languageName(id) })),
]);

/** The choices whose name or id holds the query (case-insensitive). */
export function filterLanguages(query: string): { id: string; name: string }[] {
  const q = query.trim().toLowerCase();
  if (!q) return [...LANGUAGE_CHOICES];
  return LANGUAGE_CHOICES.filter((c) => c.name.toLowerCase().includes(q) || c.id.includes(q));
}
