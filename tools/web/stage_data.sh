#!/usr/bin/env bash
# Lays out the data the browser build downloads: the game's assets (sounds as Ogg Vorbis instead
# of WAV) under OUT/assets and its fonts under OUT/fonts, cut down to the characters the
# game's texts use. Only what changed is redone.
#   stage_data.sh SOURCE-ASSETS GENERATED-SOUNDS TEXT-FOLDERS... -- OUT
set -euo pipefail

src=$1 sounds=$2
shift 2
texts=()
while [ "$1" != "--" ]; do texts+=("$1"); shift; done
out=$2

LATIN=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
CHINESE=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
for f in "$LATIN" "$CHINESE"; do
  [ -f "$f" ] || { echo "stage data: missing font $f (tools/setup.sh installs it)" >&2; exit 1; }
done

mkdir -p "$out/assets" "$out/fonts"
# Everything the game loads, and the engine's small check scenes (the browser test plays the video
# one); not the sound recipes (rendered at build time).
(cd "$src" && find . -type f ! -path './SoundRecipes/*' -print0) |
  while IFS= read -r -d '' f; do
    dst="$out/assets/${f#./}"
    if [ ! -f "$dst" ] || [ "$src/$f" -nt "$dst" ]; then
      mkdir -p "$(dirname "$dst")"
      cp -p "$src/$f" "$dst"
    fi
  done

mkdir -p "$out/assets/Sounds"
for wav in "$sounds"/*.wav; do
  ogg="$out/assets/Sounds/$(basename "${wav%.wav}").ogg"
  if [ ! -f "$ogg" ] || [ "$wav" -nt "$ogg" ]; then
    oggenc -Q -q 3 -o "$ogg.part" "$wav" && mv "$ogg.part" "$ogg"
  fi
done

# Every character of the game's texts (its data and its code), plus printable ASCII. (Debian's
# python: fonttools is installed for it, not for another python on PATH.)
chars=$out/fonts/characters.txt
python3 - "$chars.new" "${texts[@]}" <<'PY'
import os, sys
seen = set(chr(c) for c in range(0x20, 0x7f))
for root in sys.argv[2:]:
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(('.json', '.cpp', '.h', '.txt')):
                with open(os.path.join(folder, name), encoding='utf-8', errors='ignore') as f:
                    seen.update(c for c in f.read() if ord(c) >= 0x20)
open(sys.argv[1], 'w', encoding='utf-8').write(''.join(sorted(seen)))
PY
# Both fonts cut down to those characters, metrics and kerning kept: a few dozen kilobytes each
# instead of 0.8 MB and 5 MB.
if ! cmp -s "$chars.new" "$chars" || [ ! -f "$out/fonts/WenQuanYiMicroHei.ttf" ] || [ ! -f "$out/fonts/DejaVuSans.ttf" ]; then
  mv "$chars.new" "$chars"
  /usr/bin/python3 -m fontTools.subset "$LATIN" --text-file="$chars" --output-file="$out/fonts/DejaVuSans.ttf"
  /usr/bin/python3 -m fontTools.subset "$CHINESE" --font-number=0 --text-file="$chars" --output-file="$out/fonts/WenQuanYiMicroHei.ttf"
else
  rm -f "$chars.new"
fi

# Both string tables are among those texts; each of their texts must be set whole by one of the
# cut-down fonts (the game's rule: the first font with every glyph of the string), or the browser
# would show it in boxes.
/usr/bin/python3 - "$out/fonts" "$src"/Strings/*.json <<'PY'
import json, sys
from fontTools.ttLib import TTFont
fonts = [set(TTFont(sys.argv[1] + '/' + name).getBestCmap()) for name in ('DejaVuSans.ttf', 'WenQuanYiMicroHei.ttf')]
bad = []
for table in sys.argv[2:]:
    for key, text in json.load(open(table, encoding='utf-8')).items():
        if not any(all(ord(c) in font for c in text) for font in fonts):
            bad.append(f'{table}: "{key}"')
if bad:
    sys.exit('stage data: no packaged font has every glyph of ' + ', '.join(bad))
PY
