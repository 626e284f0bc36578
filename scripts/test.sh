#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (offscreen, against a
# private keyring, in a fresh HOME). Extra arguments go to ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${QELVORA_TEST_PRESET:-ci}"

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" "$PRESET"

SANDBOX="$(mktemp -d)"
trap 'rm -rf "$SANDBOX"' EXIT
mkdir -p "$SANDBOX/home" "$SANDBOX/runtime"
chmod 700 "$SANDBOX/runtime"

# No display: with one and a locked keyring a password prompt would wait forever.
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$SANDBOX/home" XDG_RUNTIME_DIR="$SANDBOX/runtime" \
    XDG_DATA_HOME="$SANDBOX/home/.local/share" XDG_CONFIG_HOME="$SANDBOX/home/.config" \
    QT_QPA_PLATFORM=offscreen \
    "$ROOT/scripts/private-keyring.sh" "$SANDBOX/keyring" "$SANDBOX/keyring.pass" -- \
    ctest --preset "$PRESET" "$@"
