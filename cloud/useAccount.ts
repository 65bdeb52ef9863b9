import { useStore } from '../core/react/useStore';
import { account, type AccountState } from './account';

/** The account state for a view, redrawn on every change. */
export const useAccount = (): AccountState => useStore(account, (a) => a.get());
