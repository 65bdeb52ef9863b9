/** Random bearer secrets (sessions, invites): 256 bits, sent once, stored only as sha-256. */
import { createHash, randomBytes } from 'node:crypto';

export const newToken = (): string => randomBytes(32).toString('base64url');

export const hashToken = (token: string): string => createHash('sha256').update(token, 'utf8').digest('hex');

/** The shape of a token this server makes; anything else is refused before a lookup. */
export const isTokenShape = (value: unknown): value is string => typeof value === 'string' && /^[A-Za-z0-9_-]{20,128}$/.test(value);
