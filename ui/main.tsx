import '@fontsource-variable/inter';
import '@fontsource-variable/source-serif-4';
import '@fontsource-variable/jetbrains-mono';
import '../assets/styles/app.css';
import { boot } from './boot/boot';

// Every module of the entry has run by now; the host's start-up bench reads the "tesk:" marks.
performance.mark('tesk:script');
const root = document.getElementById('root');
if (root) void boot(root);
