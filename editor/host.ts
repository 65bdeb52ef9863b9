// The editor host is defined by the application core; the editor uses only it.
export type {
  DatabaseBlockProps,
  EditorComments,
  EditorDatabases,
  EditorHost,
  LinkPreview,
  PageBrief,
  Person,
  SyncedDocLease,
  UploadedFile,
} from '../core/editorHost';
