#!/usr/bin/env bash
# Installs what the browser build needs on top of tools/setup.sh, and only what is missing:
# the WebAssembly compiler, the tools that shrink the data (Ogg Vorbis, font subsetting),
# chromium for the browser tests, and a deb-src entry so the libraries can be built from
# Debian's own sources.
set -euo pipefail

PACKAGES=(emscripten chromium vorbis-tools python3-fonttools dpkg-dev xz-utils)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "web setup: '$*' needs root or sudo" >&2
    exit 1
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Any node 20 with npm will do (the machine may carry one that is not Debian's).
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

# deb-src entries mirroring the machine's own Debian entries, when it has none.
need_update=0
src_file=/etc/apt/sources.list.d/longreach-web-src.sources
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ ; then
  entries=$(python3 - <<'PY'
import glob, re
out = []
for path in glob.glob('/etc/apt/sources.list.d/*.sources'):
    for stanza in re.split(r'\n\s*\n', open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith('#') or ':' not in line or line[0].isspace():
                continue
            k, v = line.split(':', 1)
            fields[k.strip().lower()] = v.strip()
        if 'deb' in fields.get('types', '').split() and 'debian' in fields.get('uris', ''):
            out.append('Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' % (
                fields['uris'], fields.get('suites', ''), fields.get('components', 'main'))
                + ('Signed-By: %s\n' % fields['signed-by'] if 'signed-by' in fields else ''))
for path in ['/etc/apt/sources.list'] + glob.glob('/etc/apt/sources.list.d/*.list'):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r'\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)', line)
        if m and 'debian' in m.group(2):
            out.append('Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' % (m.group(2), m.group(3), m.group(4).strip()))
print('\n'.join(out))
PY
)
  if [ -n "$entries" ]; then
    echo "web setup: adding deb-src entries in $src_file"
    printf '%s\n' "$entries" | as_root tee "$src_file" >/dev/null
    need_update=1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  as_root apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web setup: installing ${missing[*]}"
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
