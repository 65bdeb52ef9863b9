import { Component, type ReactNode } from 'react';

interface Props {
  children: ReactNode;
  /** Changing it clears a caught error (a new route, a new page). */
  resetKey?: unknown;
  /** A one-line notice, for frame parts such as the sidebar. */
  compact?: boolean;
}

interface State {
  error: Error | null;
  key: unknown;
}

/** Keeps a failing view from taking the whole window down. */
export class ErrorBoundary extends Component<Props, State> {
  override state: State = { error: null, key: this.props.resetKey };

  static getDerivedStateFromError(error: Error): Partial<State> {
    return { error };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    return props.resetKey !== state.key ? { error: null, key: props.resetKey } : null;
  }

  override componentDidCatch(error: Error): void {
    console.error('[shell] a view failed:', error);
  }

  override render() {
    if (!this.state.error) return this.props.children;
    if (this.props.compact) {
      return (
        <div className="view-error compact" role="alert">
          Something went wrong here. Your work is saved.{' '}
          <button type="button" className="link-btn" onClick={() => location.reload()}>
            Reload
          </button>
        </div>
      );
    }
    return (
      <div className="view-error" role="alert">
        <h2>Something went wrong showing this view.</h2>
        <p>{this.state.error.message}</p>
        <p>Your work is saved. Reloading the window usually helps.</p>
        <button type="button" className="btn" onClick={() => location.reload()}>
          Reload
        </button>
      </div>
    );
  }
}
