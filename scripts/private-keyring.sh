#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked Secret Service
# keyring, for machines without a desktop session (tests, CI, Xvfb runs).
#   scripts/private-keyring.sh <keyring-data-dir> <password-file> -- command...
# The keyring lives in <keyring-data-dir>; its password is read from
# <password-file>, which is created with a random password when missing.
set -euo pipefail

DATA_DIR="$1"; PASS_FILE="$2"; shift 2
[ "${1:-}" = "--" ] && shift

mkdir -p "$DATA_DIR" "$(dirname "$PASS_FILE")"
chmod 700 "$DATA_DIR"
if [ ! -s "$PASS_FILE" ]; then
    (umask 077; head -c 24 /dev/urandom | base64 > "$PASS_FILE")
fi

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR:-/nonexistent}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
fi

exec dbus-run-session -- bash -c '
    data_dir="$1"; pass_file="$2"; shift 2
    # The daemon keeps its keyrings under $XDG_DATA_HOME/keyrings.
    tr -d "\n" < "$pass_file" | XDG_DATA_HOME="$data_dir" \
        gnome-keyring-daemon --unlock --components=secrets >/dev/null
    # Tests lock the keyring and open it again with this password.
    export QELVORA_KEYRING_PASSWORD_FILE="$pass_file"
    exec "$@"
' keyring "$DATA_DIR" "$PASS_FILE" "$@"
