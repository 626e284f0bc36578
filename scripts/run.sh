#!/usr/bin/env bash
# Installs what is missing, builds and starts Qelvora. Without a display it starts
# it on a virtual one (Xvfb), with a private unlocked keyring for the session.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" dev
APP="$ROOT/build/dev/src/qelvora"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$APP" "$@"
fi

STATE="${XDG_STATE_HOME:-$HOME/.local/state}/qelvora"
echo "==> No display found: starting Qelvora on a virtual display (Xvfb, 1920x1080)."
echo "    Its secure store is a private keyring in $STATE/keyring."
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$ROOT/scripts/private-keyring.sh" "$STATE/keyring" "$STATE/keyring.pass" -- "$APP" "$@"
