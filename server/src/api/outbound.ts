/** Link previews and webhooks: outside requests made for a signed-in user, through the fetch guard. */
import { FetchRefused, guardedFetch, type GuardOptions } from '../net/fetchGuard';
import { readPreview } from '../net/preview';
import { HttpError, readJson } from '../http/respond';
import type { Route } from '../http/router';
import { requireUser, type ApiDeps } from './context';

export function outboundRoutes(deps: ApiDeps): Route[] {
  const guard: GuardOptions = { allow: deps.fetchAllow, resolve: deps.resolve };

  const refused = (error: unknown): never => {
    if (error instanceof FetchRefused) throw new HttpError(422, error.message);
    throw error;
  };

  return [
    {
      method: 'GET',
      path: '/api/unfurl',
      handler: async ({ req, url }) => {
        await requireUser(deps, req);
        const target = url.searchParams.get('url') ?? '';
        if (!target || target.length > 4096) throw new HttpError(400, 'Give an address to preview.');
        const answer = await guardedFetch({ url: target, method: 'GET', headers: { accept: 'text/html,application/xhtml+xml;q=0.9,*/*;q=0.5' } }, guard).catch(refused);
        if (answer.status < 200 || answer.status > 299) throw new HttpError(502, `The page answered with an error (${answer.status}).`);
        const type = String(answer.headers['content-type'] ?? '').toLowerCase();
        const html = /text\/html|application\/xhtml\+xml/.test(type) ? Buffer.from(answer.body).toString('utf8') : '';
        return readPreview(html, answer.url);
      },
    },
    {
      method: 'POST',
      path: '/api/webhook',
      handler: async ({ req }) => {
        await requireUser(deps, req);
        const body = await readJson(req, deps.limits.jsonBytes);
        if (typeof body.url !== 'string' || !body.url || body.url.length > 4096) throw new HttpError(400, 'Give the webhook’s address.');
        const payload = new TextEncoder().encode(JSON.stringify(body.payload ?? null));
        const answer = await guardedFetch(
          { url: body.url, method: 'POST', headers: { 'content-type': 'application/json; charset=utf-8' }, body: payload },
          { ...guard, maxBytes: 64 * 1024 },
        ).catch(refused);
        if (answer.status < 200 || answer.status > 299) throw new HttpError(502, `The webhook answered with an error (${answer.status}).`);
        return {};
      },
    },
  ];
}
