/**
 * Fetches an outside address for a user (link previews, webhooks) without
 * letting them reach the server's own network: only http and https; the name
 * is resolved here and every address checked; the connection goes to the
 * address that was checked (no second lookup, so no DNS rebinding); each
 * redirect is checked the same way, at most three; credentials in the URL are
 * dropped and no cookie or authorization of ours is ever sent; time and size
 * are bounded.
 */
import { lookup } from 'node:dns/promises';
import http, { type IncomingHttpHeaders } from 'node:http';
import https from 'node:https';
import { isIP } from 'node:net';
import { isRefusedAddress } from './addresses';

export type Resolver = (hostname: string) => Promise<{ address: string; family: number }[]>;

export const systemResolver: Resolver = (hostname) => lookup(hostname, { all: true, verbatim: true });

/** A fetch that was not made or did not finish; the message is for the user. */
export class FetchRefused extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'FetchRefused';
  }
}

export const NOT_ALLOWED = 'That address can’t be reached from the server.';

export interface GuardOptions {
  /** "host:port" pairs reachable whatever they resolve to (a test server). */
  readonly allow?: readonly string[];
  readonly resolve?: Resolver;
  readonly timeoutMs?: number;
  readonly maxBytes?: number;
  readonly maxRedirects?: number;
}

export interface GuardedRequest {
  readonly url: string;
  readonly method: 'GET' | 'POST';
  readonly headers?: Readonly<Record<string, string>>;
  readonly body?: Uint8Array;
}

export interface GuardedResponse {
  readonly url: string; // after redirects, without credentials
  readonly status: number;
  readonly headers: IncomingHttpHeaders;
  readonly body: Uint8Array;
  /** the body was longer than the limit and was cut there */
  readonly truncated: boolean;
}

/** The URL with only what a fetch may use: http(s), no credentials, no fragment. */
export function cleanUrl(raw: string, base?: URL): URL {
  let url: URL;
  try {
    url = new URL(raw, base);
  } catch {
    throw new FetchRefused('That isn’t a valid web address.');
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new FetchRefused('Only http and https addresses can be fetched.');
  url.username = '';
  url.password = '';
  url.hash = '';
  return url;
}

const defaultPort = (url: URL) => (url.port ? Number(url.port) : url.protocol === 'https:' ? 443 : 80);
const bareHost = (url: URL) => url.hostname.replace(/^\[|\]$/g, '');

/** The checked address to connect to for a URL; refuses when any address of the name is refused. */
async function addressFor(url: URL, options: GuardOptions): Promise<string> {
  const host = bareHost(url);
  const allowed = (options.allow ?? []).includes(`${host.toLowerCase()}:${defaultPort(url)}`);
  let addresses: string[];
  if (isIP(host)) addresses = [host];
  else {
    try {
      addresses = (await (options.resolve ?? systemResolver)(host)).map((a) => a.address);
    } catch {
      throw new FetchRefused('That address couldn’t be found.');
    }
  }
  if (addresses.length === 0) throw new FetchRefused('That address couldn’t be found.');
  if (!allowed && addresses.some(isRefusedAddress)) throw new FetchRefused(NOT_ALLOWED);
  return addresses[0];
}

interface Hop {
  status: number;
  headers: IncomingHttpHeaders;
  body: Uint8Array;
  truncated: boolean;
}

function oneRequest(url: URL, address: string, req: GuardedRequest, maxBytes: number, signal: AbortSignal): Promise<Hop> {
  return new Promise((resolve, reject) => {
    const host = bareHost(url);
    const transport = url.protocol === 'https:' ? https : http;
    const headers: Record<string, string> = {
      'user-agent': 'TeskServer/1 (link preview)',
      accept: '*/*',
      ...req.headers,
      host: url.host,
    };
    if (req.body) headers['content-length'] = String(req.body.length);
    const request = transport.request({
      host: address,
      port: defaultPort(url),
      path: `${url.pathname}${url.search}`,
      method: req.method,
      headers,
      // The certificate is checked against the name, while the socket goes to the checked address.
      servername: url.protocol === 'https:' && !isIP(host) ? host : undefined,
      signal,
      agent: false,
    });
    request.on('error', () => reject(new FetchRefused(signal.aborted ? 'The address took too long to answer.' : 'The address couldn’t be reached.')));
    request.on('response', (response) => {
      const chunks: Buffer[] = [];
      let size = 0;
      let truncated = false;
      const finish = () => resolve({ status: response.statusCode ?? 0, headers: response.headers, body: new Uint8Array(Buffer.concat(chunks)), truncated });
      response.on('data', (chunk: Buffer) => {
        if (truncated) return;
        const room = maxBytes - size;
        if (chunk.length > room) {
          chunks.push(chunk.subarray(0, room));
          size = maxBytes;
          truncated = true;
          finish();
          response.destroy();
          return;
        }
        chunks.push(chunk);
        size += chunk.length;
      });
      response.on('end', () => {
        if (!truncated) finish();
      });
      response.on('error', () => {
        if (!truncated) reject(new FetchRefused('The address couldn’t be reached.'));
      });
    });
    request.end(req.body);
  });
}

/** Makes the request under the guard's rules; throws `FetchRefused` with a message for the user. */
export async function guardedFetch(req: GuardedRequest, options: GuardOptions = {}): Promise<GuardedResponse> {
  const maxRedirects = options.maxRedirects ?? 3;
  const maxBytes = options.maxBytes ?? 1024 * 1024;
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), options.timeoutMs ?? 5000);
  try {
    let url = cleanUrl(req.url);
    let current: GuardedRequest = req;
    for (let hop = 0; ; hop++) {
      const address = await addressFor(url, options);
      if (controller.signal.aborted) throw new FetchRefused('The address took too long to answer.');
      const answer = await oneRequest(url, address, current, maxBytes, controller.signal);
      const location = answer.headers.location;
      if (answer.status >= 300 && answer.status < 400 && typeof location === 'string') {
        if (hop >= maxRedirects) throw new FetchRefused('The address redirected too many times.');
        url = cleanUrl(location, url);
        // 307 and 308 repeat the request as it was; the others continue as a plain GET.
        if (answer.status !== 307 && answer.status !== 308) current = { url: url.href, method: 'GET', headers: req.headers };
        continue;
      }
      return { url: url.href, ...answer };
    }
  } finally {
    clearTimeout(timer);
  }
}
