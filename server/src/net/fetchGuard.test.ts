import http, { type IncomingMessage, type ServerResponse } from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../testkit';
import { isRefusedAddress } from './addresses';
import { guardedFetch, NOT_ALLOWED, type Resolver } from './fetchGuard';
import { readPreview } from './preview';

describe('refused addresses', () => {
  const refused = [
    '127.0.0.1', '127.255.0.9', '10.0.0.1', '10.255.255.255', '169.254.169.254', '172.16.0.1', '172.31.255.255', '192.168.1.1',
    '100.64.0.1', '100.127.255.254', '0.0.0.0', '224.0.0.1', '255.255.255.255', '198.18.0.1',
    '::1', '::', '::ffff:127.0.0.1', '::ffff:7f00:1', '::ffff:10.0.0.1', '::ffff:169.254.169.254', '0:0:0:0:0:ffff:c0a8:0101',
    'fc00::1', 'fd12:3456::1', 'fe80::1', 'fe80::1%eth0', 'ff02::1', '64:ff9b::a00:1', '2002:7f00:1::', '2001:db8::1',
    'not an address', '1.2.3',
  ];
  const allowed = ['8.8.8.8', '1.1.1.1', '172.32.0.1', '100.128.0.1', '11.0.0.1', '2606:4700::1111', '::ffff:8.8.8.8', '2a00:1450::1'];
  it.each(refused)('refuses %s', (address) => expect(isRefusedAddress(address)).toBe(true));
  it.each(allowed)('allows %s', (address) => expect(isRefusedAddress(address)).toBe(false));
});

describe('guarded fetch', () => {
  let target: http.Server;
  let port = 0;
  const seen: { url: string; headers: IncomingMessage['headers']; body: string }[] = [];
  const routes: Record<string, (req: IncomingMessage, res: ServerResponse) => void> = {
    '/page': (_, res) => {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(`<html><head><title>Plain &amp; simple</title>
        <meta property="og:title" content="The &quot;Guide&quot;"><meta name="description" content="All about it">
        <meta property="og:image" content="/cover.png"><meta property="og:site_name" content="Example">
        <link rel="icon" href="javascript:alert(1)"></head><body>hi</body></html>`);
    },
    '/to-loopback': (_, res) => {
      res.writeHead(302, { location: `http://127.0.0.1:${port}/page` });
      res.end();
    },
    '/to-metadata': (_, res) => {
      res.writeHead(301, { location: 'http://169.254.169.254/latest/meta-data/' });
      res.end();
    },
    '/hop1': (_, res) => (res.writeHead(302, { location: '/hop2' }), res.end()),
    '/hop2': (_, res) => (res.writeHead(302, { location: '/hop3' }), res.end()),
    '/hop3': (_, res) => (res.writeHead(302, { location: '/page' }), res.end()),
    '/loop': (_, res) => (res.writeHead(302, { location: '/loop' }), res.end()),
    '/big': (_, res) => {
      res.writeHead(200, { 'content-type': 'text/plain' });
      res.end(Buffer.alloc(3 * 1024 * 1024, 97));
    },
    '/slow': () => {
      // never answers
    },
    '/fail': (_, res) => (res.writeHead(500), res.end()),
  };

  beforeAll(async () => {
    target = http.createServer((req, res) => {
      let body = '';
      req.on('data', (c) => (body += c));
      req.on('end', () => {
        seen.push({ url: req.url ?? '', headers: req.headers, body });
        (routes[(req.url ?? '').split('?')[0]] ?? ((_, r: ServerResponse) => (r.writeHead(200, { 'content-type': 'text/plain' }), r.end('ok'))))(req, res);
      });
    });
    await new Promise<void>((done) => target.listen(0, '127.0.0.1', done));
    port = (target.address() as { port: number }).port;
  });
  afterAll(async () => {
    target.closeAllConnections();
    await new Promise<void>((done) => target.close(() => done()));
  });

  const HOST = 'preview-test.invalid';
  const lookups: string[] = [];
  const resolve: Resolver = async (name) => {
    lookups.push(name);
    if (name === HOST || name === 'localhost') return [{ address: '127.0.0.1', family: 4 }];
    if (name === 'six.invalid') return [{ address: '::1', family: 6 }];
    if (name === 'mixed.invalid') return [{ address: '93.184.216.34', family: 4 }, { address: '10.0.0.5', family: 4 }];
    throw new Error('ENOTFOUND');
  };
  const opts = () => ({ allow: [`${HOST}:${port}`], resolve });
  const get = (url: string, extra = {}) => guardedFetch({ url, method: 'GET' }, { ...opts(), ...extra });

  it('reaches the allowed test host at the address it checked, sending its name and no credentials', async () => {
    seen.length = 0;
    lookups.length = 0;
    const answer = await get(`http://user:secret@${HOST}:${port}/hello#frag`);
    expect(answer.status).toBe(200);
    expect(answer.url).toBe(`http://${HOST}:${port}/hello`);
    expect(seen[0].headers.host).toBe(`${HOST}:${port}`);
    expect(seen[0].headers.authorization).toBeUndefined();
    expect(seen[0].headers.cookie).toBeUndefined();
    expect(lookups).toEqual([HOST]); // one lookup; the socket went to its answer
  });

  const refusedTargets: [string, () => string][] = [
    ['127.0.0.1', () => `http://127.0.0.1:${port}/page`],
    ['10.0.0.0/8', () => 'http://10.1.2.3/'],
    ['169.254.169.254', () => 'http://169.254.169.254/latest/meta-data/'],
    ['[::1]', () => `http://[::1]:${port}/page`],
    ['[::ffff:127.0.0.1]', () => `http://[::ffff:127.0.0.1]:${port}/page`],
    ['localhost', () => `http://localhost:${port}/page`],
    ['a name resolving to ::1', () => `http://six.invalid:${port}/page`],
    ['a name with one private address among public ones', () => 'http://mixed.invalid/'],
    ['the allowed host on another port', () => `http://${HOST}:${port + 1}/page`],
    ['a redirect to loopback', () => `http://${HOST}:${port}/to-loopback`],
    ['a redirect to cloud metadata', () => `http://${HOST}:${port}/to-metadata`],
  ];
  it.each(refusedTargets)('refuses %s', async (_, url) => {
    await expect(get(url())).rejects.toThrow(NOT_ALLOWED);
  });

  it('refuses localhost through the system resolver too', async () => {
    await expect(guardedFetch({ url: `http://localhost:${port}/page`, method: 'GET' })).rejects.toThrow(NOT_ALLOWED);
  });

  it('refuses other schemes and names that do not resolve', async () => {
    await expect(get('file:///etc/passwd')).rejects.toThrow(/Only http and https/);
    await expect(get('ftp://example.com/')).rejects.toThrow(/Only http and https/);
    await expect(get('not a url')).rejects.toThrow(/valid web address/);
    await expect(get('http://nowhere.invalid/')).rejects.toThrow(/couldn’t be found/);
  });

  it('follows three redirects and refuses a fourth', async () => {
    expect((await get(`http://${HOST}:${port}/hop1`)).url).toBe(`http://${HOST}:${port}/page`);
    await expect(get(`http://${HOST}:${port}/loop`)).rejects.toThrow(/redirected too many times/);
  });

  it('cuts a long body at the size limit and gives up on a slow answer', async () => {
    const big = await get(`http://${HOST}:${port}/big`, { maxBytes: 1024 * 1024 });
    expect([big.body.length, big.truncated]).toEqual([1024 * 1024, true]);
    const started = Date.now();
    await expect(get(`http://${HOST}:${port}/slow`, { timeoutMs: 300 })).rejects.toThrow(/took too long/);
    expect(Date.now() - started).toBeLessThan(5000);
  });

  describe('through the API', () => {
    let t: TestServer;
    let token = '';
    beforeAll(async () => {
      t = await startTestServer({ fetchAllow: [`${HOST}:${port}`], resolve });
      token = (await t.signUp('Una')).token;
    });
    afterAll(async () => {
      await t.stop();
    });

    it('unfurls a page into a link preview with only http(s) addresses', async () => {
      const answer = await t.call('GET', `/api/unfurl?url=${encodeURIComponent(`http://${HOST}:${port}/page`)}`, { token });
      expect(answer.status).toBe(200);
      expect(answer.body).toEqual({
        url: `http://${HOST}:${port}/page`,
        title: 'The "Guide"',
        description: 'All about it',
        image: `http://${HOST}:${port}/cover.png`,
        siteName: 'Example',
      });
    });

    it('refuses refused targets, absent addresses and signed-out callers', async () => {
      for (const url of [`http://127.0.0.1:${port}/page`, 'http://10.0.0.1/', 'http://169.254.169.254/', `http://[::1]:${port}/`, `http://localhost:${port}/`]) {
        const answer = await t.call('GET', `/api/unfurl?url=${encodeURIComponent(url)}`, { token });
        expect([url, answer.status, answer.body.error]).toEqual([url, 422, NOT_ALLOWED]);
      }
      expect((await t.call('GET', '/api/unfurl', { token })).status).toBe(400);
      expect((await t.call('GET', `/api/unfurl?url=${encodeURIComponent(`http://${HOST}:${port}/page`)}`)).status).toBe(401);
    });

    it('posts a webhook as JSON without our cookies or authorization, and reports the target’s failure', async () => {
      seen.length = 0;
      const payload = { event: 'automation', page: { id: 'p1', title: 'Row' } };
      const ok = await t.call('POST', '/api/webhook', { token, body: { url: `http://${HOST}:${port}/hook`, payload }, headers: { cookie: 'tesk_session=abc' } });
      expect(ok.status).toBe(200);
      expect(seen[0]).toMatchObject({ url: '/hook', body: JSON.stringify(payload) });
      expect(seen[0].headers['content-type']).toMatch(/^application\/json/);
      expect(seen[0].headers.authorization).toBeUndefined();
      expect(seen[0].headers.cookie).toBeUndefined();
      expect((await t.call('POST', '/api/webhook', { token, body: { url: `http://${HOST}:${port}/fail`, payload } })).status).toBe(502);
      for (const url of [`http://127.0.0.1:${port}/hook`, 'http://169.254.169.254/', `http://${HOST}:${port}/to-loopback`]) {
        expect((await t.call('POST', '/api/webhook', { token, body: { url, payload } })).status).toBe(422);
      }
      expect((await t.call('POST', '/api/webhook', { body: { url: `http://${HOST}:${port}/hook`, payload } })).status).toBe(401);
    });
  });
});

describe('link preview reading', () => {
  it('falls back to the title tag and the host name, and keeps only http(s) images', () => {
    expect(readPreview('<title> A  page </title><meta property="og:image" content="javascript:alert(1)">', 'https://example.com/x')).toEqual({
      url: 'https://example.com/x',
      title: 'A page',
      description: '',
    });
    expect(readPreview('', 'https://example.com/x').title).toBe('example.com');
  });

  it('reads a large messy page in bounded time', () => {
    const html = `<meta ${'a='.repeat(200_000)}><title>${'<'.repeat(100_000)}`;
    const started = Date.now();
    readPreview(html, 'https://example.com/');
    expect(Date.now() - started).toBeLessThan(5000); // a backtracking pattern would take minutes
  });
});
