#!/usr/bin/env bash
# Renders every built screen in a real window on a virtual display and saves the
# pictures: scripts/screenshots.sh <output-folder> [name-filter]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$(realpath -m "${1:-$ROOT/screenshots}")"
FILTER="${2:-}"

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" dev

SANDBOX="$(mktemp -d)"
trap 'rm -rf "$SANDBOX"' EXIT
mkdir -p "$SANDBOX/home" "$SANDBOX/runtime" "$OUT"
chmod 700 "$SANDBOX/runtime"

env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$SANDBOX/home" XDG_RUNTIME_DIR="$SANDBOX/runtime" \
    xvfb-run -a -s "-screen 0 1400x900x24" \
    "$ROOT/scripts/private-keyring.sh" "$SANDBOX/keyring" "$SANDBOX/keyring.pass" -- \
    "$ROOT/build/dev/tests/qelvora_screenshots" "$OUT" "$FILTER"
echo "==> Pictures in $OUT"
