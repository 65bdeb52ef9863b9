export * from './prefs';
export * from './theme';
export * from './weekStart';
export * from './routes';
export * from './keys';
export * from './commands';
export * from './keymap';
export * from './shortcutSheet';
