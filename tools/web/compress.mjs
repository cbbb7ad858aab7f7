// Stores a gzip copy beside every file of the site (FILE.gz) for the server to send to browsers
// that accept it; a copy is redone only when its file is newer.
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync, constants } from 'node:zlib';

const dir = process.argv[2];
for (const name of readdirSync(dir)) {
  const file = join(dir, name);
  if (name.endsWith('.gz') || name === 'stamp' || !statSync(file).isFile()) continue;
  let fresh = false;
  try { fresh = statSync(file + '.gz').mtimeMs >= statSync(file).mtimeMs; } catch {}
  if (!fresh) writeFileSync(file + '.gz', gzipSync(readFileSync(file), { level: constants.Z_BEST_COMPRESSION }));
}
