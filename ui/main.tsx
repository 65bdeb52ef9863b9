import '@fontsource-variable/inter';
import '@fontsource-variable/source-serif-4';
import '@fontsource-variable/jetbrains-mono';
import '../assets/styles/app.css';
import { boot } from './boot/boot';

const root = document.getElementById('root');
if (root) void boot(root);
