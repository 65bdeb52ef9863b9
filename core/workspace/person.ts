/** A person known to the workspace: mentions and person properties name them. */
export interface Person {
  readonly id: string;
  readonly name: string;
}
