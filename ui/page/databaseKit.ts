import type { ViewKit } from '../../databases/views/kit';
import { Menu } from '../common/Menu';
import { Popover } from '../common/Popover';

/** The shell's menu and pop-over, handed to the database views, which may not import the shell. */
export const databaseKit: ViewKit = Object.freeze({ Menu, Popover });
