#!/usr/bin/env bash
# The longreach binary refuses bad starts with exit status 2 and exactly one line on stderr
# (no usage text after it). Usage: refusals.sh PATH_TO_LONGREACH
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%s' '{"actions": [{"at": 1e400, "do": "quit"}]}' >"$tmp/overflow.json"
printf '%s' '{"actions": [{"at": 1e300, "do": "quit"}]}' >"$tmp/far.json"
printf '%s' '{"actions": [{"at": 1, "do": "x\ny\u001b[2J"}]}' >"$tmp/controls.json"

failures=0
refuse() {  # refuse LABEL ARGS...
  local label=$1
  shift
  "$bin" "$@" >"$tmp/out" 2>"$tmp/err"
  local status=$? lines
  lines=$(wc -l <"$tmp/err")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || grep -q 'usage:' "$tmp/err"; then
    echo "FAIL $label: exit $status, $lines stderr lines:"
    cat "$tmp/err"
    failures=$((failures + 1))
  fi
}

refuse "unknown option" --bogus
refuse "option without its value" --seed
refuse "infinite run" --headless --seconds inf
refuse "not-a-number run" --headless --seconds nan
refuse "run of 1e300 seconds" --headless --seconds 1e300
refuse "missing asset folder" --headless --assets "$tmp/no/such/folder"
refuse "number beyond doubles in a script" --headless --data-dir "$tmp/data" --script "$tmp/overflow.json"
refuse "script time far away" --headless --data-dir "$tmp/data" --script "$tmp/far.json"
refuse "control characters in a script" --headless --data-dir "$tmp/data" --script "$tmp/controls.json"
refuse "unknown language" --headless --lang fr
refuse "control characters in an argument" --sandbox $'..\n\e[2J'
[ "$failures" -eq 0 ]
