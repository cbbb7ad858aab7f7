#!/usr/bin/env bash
# The browser build's tests (make web-test runs them after make web): every level played from
# its hints under node, trace for trace against the native release build; then levels 1-3 in
# headless chromium by touch and by mouse. Screenshots land in build/web/screenshots.
set -euo pipefail
cd "$(dirname "$0")/../.."

# puppeteer-core drives the machine's chromium; it never downloads a browser of its own.
if [ ! -d tools/web/node_modules/puppeteer-core ]; then
  (cd tools/web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
node tools/web/test_traces.mjs build/release/longreach build/web/longreach-node.js build/web/data/fonts
node tools/web/test_browser.mjs build/web/site build/web/screenshots
