// Stores a gzip copy beside every file of the site (FILE.gz) that it makes smaller, for the
// server to send to browsers that accept it; a copy is redone only when its file is newer.
import { readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync, constants } from 'node:zlib';

const dir = process.argv[2];
for (const name of readdirSync(dir)) {
  const file = join(dir, name);
  if (name.endsWith('.gz') || name === 'stamp' || !statSync(file).isFile()) continue;
  let fresh = false;
  try { fresh = statSync(file + '.gz').mtimeMs >= statSync(file).mtimeMs; } catch {}
  if (fresh) continue;
  const body = readFileSync(file), packed = gzipSync(body, { level: constants.Z_BEST_COMPRESSION });
  // Pictures that are compressed already are sent as they are.
  if (packed.length < body.length) writeFileSync(file + '.gz', packed);
  else rmSync(file + '.gz', { force: true });
}
