export * from './types';
export type { StoreEffects } from './effects';
export type { RowComputer, ComputerFactory, ComputerSource } from './computer';
export { StoredValueComputer } from './computer';
export type { AutomationRunner } from './store';
export type { RowReminder } from './rows';
export { TITLE_ID, defaultStatusConfig, defaultStatusGroups, typeDefaults, viewDefaults } from './defaults';
export { DatabaseStore, DATABASE_ORIGIN, type AddPropertyOptions, type AddRowOptions, type CreateDatabaseOptions } from './store';
