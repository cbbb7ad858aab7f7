#!/usr/bin/env bash
# The game's folders form layers; a folder may include only itself and the folders below it:
#   support < services < state < board < character < elements < ui < play < flow
# Prints each include that reaches up (or into a folder not listed) and exits 1 if there is any.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
layers=(support services state board character elements ui play flow)
rank() { local i; for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }
bad=0
while IFS= read -r file; do
  from=$(basename "$(dirname "$file")")
  rf=$(rank "$from")
  while IFS= read -r to; do
    rt=$(rank "$to")
    if [ "$rf" -lt 0 ] || [ "$rt" -lt 0 ] || [ "$rt" -gt "$rf" ]; then
      echo "${file#"$root"/}: includes game/$to/ from game/$from/ (layers: ${layers[*]})"
      bad=1
    fi
  done < <(grep -o '#include "game/[a-z_]*/' "$file" | cut -d/ -f2 | sort -u)
done < <(find "$root/game" -mindepth 2 -name '*.h' -o -mindepth 2 -name '*.cpp' | sort)
exit "$bad"
