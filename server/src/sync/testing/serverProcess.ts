/**
 * Runs a server entry as a child process (Node with the tsx loader, so the
 * pid is the server's own and SIGKILL hits it), waits for the line that
 * names its port, and keeps its output for assertions.
 */
import { spawn, type ChildProcess } from 'node:child_process';

export interface ServerProcess {
  readonly port: number;
  readonly child: ChildProcess;
  /** Everything it printed so far (both streams). */
  output(): string;
  /** Sends the signal and waits for the process to end. */
  stop(signal?: NodeJS.Signals): Promise<void>;
}

const PORT_LINE = /(?:listening |http:\/\/127\.0\.0\.1:)(\d+)/;

/** Starts `node --import tsx {entry} {args}` and resolves once it printed its port. */
export function startServerProcess(entry: string, args: readonly string[], timeoutMs = 60_000): Promise<ServerProcess> {
  const child = spawn(process.execPath, ['--import', 'tsx', entry, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  const exited = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  const stop = async (signal: NodeJS.Signals = 'SIGTERM') => {
    if (child.exitCode === null && child.signalCode === null) child.kill(signal);
    await exited;
  };
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      void stop('SIGKILL');
      reject(new Error(`the server did not start:\n${out}`));
    }, timeoutMs);
    let started = false;
    const onData = (chunk: Buffer) => {
      out += chunk.toString();
      const match = PORT_LINE.exec(out);
      if (match && !started) {
        started = true;
        clearTimeout(timer);
        resolve({ port: Number(match[1]), child, output: () => out, stop });
      }
    };
    child.stdout!.on('data', onData);
    child.stderr!.on('data', onData);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the server exited (${code}) before serving:\n${out}`));
    });
  });
}
