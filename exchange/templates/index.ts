export { BUILT_IN_TEMPLATES, builtInTemplate, type BuiltInTemplate, type TemplateCategory } from './catalogue';
export type { Clock, TemplateApp } from './recipe';
export * from './dialogModel';
