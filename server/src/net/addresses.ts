/**
 * Which IP addresses an outside fetch may reach: only public unicast ones.
 * Private, loopback, link-local (cloud metadata at 169.254.169.254), shared
 * (CGNAT), documentation, multicast, reserved and unspecified ranges are
 * refused, and so are IPv6 forms that carry such an IPv4 address inside.
 */
import { isIP } from 'node:net';

type V4Range = readonly [base: string, prefix: number];

const V4_REFUSED: readonly V4Range[] = [
  ['0.0.0.0', 8],
  ['10.0.0.0', 8],
  ['100.64.0.0', 10],
  ['127.0.0.0', 8],
  ['169.254.0.0', 16],
  ['172.16.0.0', 12],
  ['192.0.0.0', 24],
  ['192.0.2.0', 24],
  ['192.88.99.0', 24],
  ['192.168.0.0', 16],
  ['198.18.0.0', 15],
  ['198.51.100.0', 24],
  ['203.0.113.0', 24],
  ['224.0.0.0', 4],
  ['240.0.0.0', 4],
];

function v4ToInt(address: string): number | null {
  const parts = address.split('.');
  if (parts.length !== 4) return null;
  let value = 0;
  for (const part of parts) {
    if (!/^\d{1,3}$/.test(part)) return null;
    const n = Number(part);
    if (n > 255) return null;
    value = value * 256 + n;
  }
  return value;
}

const inV4Range = (value: number, [base, prefix]: V4Range): boolean => {
  const start = v4ToInt(base) ?? 0;
  const size = 2 ** (32 - prefix);
  return value >= start && value < start + size;
};

function refusedV4(value: number): boolean {
  return V4_REFUSED.some((range) => inV4Range(value, range));
}

/** The eight 16-bit groups of an IPv6 address (zone ids dropped), or null. */
export function ipv6Groups(address: string): number[] | null {
  let text = address.split('%')[0].toLowerCase();
  const tail: number[] = [];
  const dotted = /(\d+\.\d+\.\d+\.\d+)$/.exec(text);
  if (dotted) {
    const v4 = v4ToInt(dotted[1]);
    if (v4 === null) return null;
    tail.push(Math.floor(v4 / 65536), v4 % 65536);
    text = text.slice(0, -dotted[1].length);
    if (text.endsWith(':') && !text.endsWith('::')) text = text.slice(0, -1);
  }
  const halves = text.split('::');
  if (halves.length > 2) return null;
  const parse = (s: string) => (s === '' ? [] : s.split(':').map((g) => (/^[0-9a-f]{1,4}$/.test(g) ? parseInt(g, 16) : NaN)));
  const head = parse(halves[0]);
  const rest = halves.length === 2 ? parse(halves[1]) : [];
  const given = head.length + rest.length + tail.length;
  if ([...head, ...rest].some(Number.isNaN)) return null;
  if (halves.length === 1 && given !== 8) return null;
  if (given > 8) return null;
  return [...head, ...new Array(8 - given).fill(0), ...rest, ...tail];
}

function refusedV6(g: number[]): boolean {
  const embedded = (hi: number, lo: number) => refusedV4(hi * 65536 + lo);
  const zeros = (from: number, to: number) => g.slice(from, to).every((x) => x === 0);
  if (zeros(0, 6)) return true; // ::, ::1 and the deprecated IPv4-compatible ::a.b.c.d
  if (zeros(0, 5) && g[5] === 0xffff) return embedded(g[6], g[7]); // IPv4-mapped
  if (g[0] === 0x64 && g[1] === 0xff9b && zeros(2, 6)) return embedded(g[6], g[7]); // NAT64
  if (g[0] === 0x2002) return embedded(g[1], g[2]); // 6to4
  if (g[0] === 0x2001 && g[1] === 0) return true; // Teredo
  if (g[0] === 0x2001 && g[1] === 0x0db8) return true; // documentation
  if (g[0] === 0x0100 && zeros(1, 4)) return true; // discard
  if ((g[0] & 0xfe00) === 0xfc00) return true; // unique local fc00::/7
  if ((g[0] & 0xffc0) === 0xfe80 || (g[0] & 0xffc0) === 0xfec0) return true; // link-local, old site-local
  if ((g[0] & 0xff00) === 0xff00) return true; // multicast
  return false;
}

/** Whether an outside fetch must not connect to this address; anything that does not parse is refused. */
export function isRefusedAddress(address: string): boolean {
  const family = isIP(address.split('%')[0]);
  if (family === 4) {
    const value = v4ToInt(address);
    return value === null || refusedV4(value);
  }
  if (family === 6) {
    const groups = ipv6Groups(address);
    return groups === null || refusedV6(groups);
  }
  return true;
}
