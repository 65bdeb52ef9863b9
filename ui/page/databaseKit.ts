import type { ViewKit } from '../../databases/views/kit';
import { Dialog } from '../common/Dialog';
import { Menu } from '../common/Menu';
import { Popover } from '../common/Popover';

/** The shell's menu, pop-over and dialog, handed to the database views, which may not import the shell. */
export const databaseKit: ViewKit = Object.freeze({ Menu, Popover, Dialog });
