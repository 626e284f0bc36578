#!/usr/bin/env bash
# Tests the Debian package as a user would meet it:
#   1. builds it (scripts/package.sh; a configured build folder may be given, CI
#      passes its own so that nothing is compiled twice);
#   2. checks its contents against what the application loads at run time, and
#      that the same checks refuse damaged copies of the package;
#   3. installs it on this machine with apt-get, starts the installed program
#      through its menu entry's command under Xvfb on a fresh data folder, waits
#      for its window and reads its output for modules or libraries not found;
#   4. removes it again (unless it was installed before).
#   scripts/test-package.sh [build-dir]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
APP_ID=org.qelvora.Qelvora
WAIT_WINDOW=30   # seconds for the window to appear
KEEP_RUNNING=5   # seconds it must then stay up
started=$SECONDS

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

WORK="$(mktemp -d)"
app_pgid=""
xvfb_pid=""
installed_here=0
cleanup() {
    [ -n "$app_pgid" ] && kill -- "-$app_pgid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ "$installed_here" = 1 ]; then
        as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq \
            -o DPkg::Lock::Timeout=600 qelvora >/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb="$("$ROOT/scripts/package.sh" "$@")"
echo "==> $deb: $(du -k "$deb" | cut -f1) KiB"
echo "    Depends: $(dpkg-deb -f "$deb" Depends)"

echo "==> Contents against what the application loads"
python3 "$ROOT/packaging/check_package.py" "$deb" "$ROOT"

echo "==> The checks refuse a damaged package"
# Each row: what is broken; the fault the check must name; the edit, run in the
# unpacked package (DEBIAN/control and the installed tree).
damages=(
    "a QML module's package left out;QtQuick.Layouts;sed -i '/^Depends:/s/qml6-module-qtquick-layouts, //' DEBIAN/control"
    "Qt's translations left out;Arabic texts;sed -i '/^Depends:/s/qt6-translations-l10n, //' DEBIAN/control"
    "the keyring left out;Secret Service;sed -i '/^Depends:/s/gnome-keyring | keepassxc, //' DEBIAN/control"
    "an icon size missing;icon 48x48;rm -r usr/share/icons/hicolor/48x48"
    "the metainfo's version stale;version;sed -i 's/release version=\"[^\"]*\"/release version=\"0.0.0\"/' usr/share/metainfo/$APP_ID.metainfo.xml"
    "a broken desktop entry;does not validate;sed -i '/^Type=/d' usr/share/applications/$APP_ID.desktop"
)
for row in "${damages[@]}"; do
    IFS=';' read -r what expected edit <<<"$row"
    dir="$WORK/damaged"
    rm -rf "$dir" "$WORK/damaged.deb"
    dpkg-deb -R "$deb" "$dir"
    (cd "$dir" && eval "$edit")
    dpkg-deb --root-owner-group -Zgzip -z1 -b "$dir" "$WORK/damaged.deb" >/dev/null
    if out="$(python3 "$ROOT/packaging/check_package.py" "$WORK/damaged.deb" "$ROOT")"; then
        fail "$what: the check passed a damaged package"
    fi
    grep -q "^FAULT: .*$expected" <<<"$out" || fail "$what: no fault naming '$expected' in:
$out"
    echo "    refused: $what"
done

echo "==> Installing the package"
if dpkg-query -W -f='${Status}' qelvora 2>/dev/null | grep -q "install ok installed"; then
    echo "    (qelvora was installed before: it stays installed, at this version)"
else
    installed_here=1
fi
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "$(realpath "$deb")" >/dev/null

desktop="/usr/share/applications/$APP_ID.desktop"
[ -f "$desktop" ] || fail "$desktop not installed"
# The menu's command, without its field codes (%f, %U...).
command_line="$(sed -n 's/^Exec=//p' "$desktop" | head -n1 | sed 's/ *%[a-zA-Z]//g')"
wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
read -r -a command_words <<<"$command_line"
command -v "${command_words[0]}" >/dev/null || fail "the menu's command '${command_words[0]}' is not on PATH"
case "$(command -v "${command_words[0]}")" in
    "$ROOT"/*) fail "the menu's command resolves into the source tree" ;;
esac

echo "==> Starting '$command_line' under Xvfb on a fresh data folder"
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
display=":$(head -n1 "$WORK/display")"

sandbox="$WORK/user"
mkdir -p "$sandbox/home" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
log="$WORK/app.log"
# A new session (setsid), so that the program and its keyring go down together.
(cd "$sandbox/home" && exec setsid env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u APPDATA \
    -u QT_QPA_PLATFORM -u QML_IMPORT_PATH -u QML2_IMPORT_PATH -u QT_PLUGIN_PATH \
    DISPLAY="$display" HOME="$sandbox/home" XDG_RUNTIME_DIR="$sandbox/runtime" \
    XDG_DATA_HOME="$sandbox/home/.local/share" XDG_CONFIG_HOME="$sandbox/home/.config" \
    QML_IMPORT_TRACE=1 \
    "$ROOT/scripts/private-keyring.sh" "$sandbox/keyring" "$sandbox/keyring.pass" -- \
    "${command_words[@]}" >"$log" 2>&1) &
app_pgid=$!

viewable_window() {
    local id
    for id in $(xwininfo -display "$display" -root -tree 2>/dev/null |
                awk -v cls="(\"qelvora\" \"$wm_class\")" 'index($0, cls) {print $1}'); do
        if xwininfo -display "$display" -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
            echo "$id"
            return
        fi
    done
}
window=""
for _ in $(seq $((WAIT_WINDOW * 4))); do
    window="$(viewable_window)"
    [ -n "$window" ] && break
    kill -0 "$app_pgid" 2>/dev/null || break
    sleep 0.25
done
show_log() { echo "---- program output (last 40 lines)"; tail -n 40 "$log"; }
[ -n "$window" ] || { show_log; fail "no window of class '$wm_class' within ${WAIT_WINDOW}s"; }
sleep "$KEEP_RUNNING"
kill -0 "$app_pgid" 2>/dev/null || { show_log; fail "the program ended by itself"; }
[ "$(viewable_window)" = "$window" ] || fail "window $window is no longer shown"
geometry="$(xwininfo -display "$display" -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
echo "    window $window of class '$wm_class', ${geometry}"

if [ -n "${QELVORA_PACKAGE_SCREENSHOT:-}" ]; then
    import -display "$display" -window root "$QELVORA_PACKAGE_SCREENSHOT" || true
fi
kill -- "-$app_pgid" 2>/dev/null || true
wait "$app_pgid" 2>/dev/null || true
app_pgid=""

faults="$(grep -E -i 'is not installed|cannot load library|platform plugin|failed to load component|not bundled|module .* (not found|is not)' "$log" || true)"
[ -z "$faults" ] || { show_log; fail "the installed program reported:
$faults"; }
# The import trace names each module folder found on disk: there must be some
# (else the trace was off and the silence above proves nothing), and each must
# belong to an installed package.
mapfile -t found < <(sed -n 's|.*qmldir found at "\(/.*\)"$|\1|p' "$log" | sort -u)
[ "${#found[@]}" -gt 0 ] || { show_log; fail "the import trace names no QML module"; }
dpkg-query -S "${found[@]}" >/dev/null 2>&1 ||
    fail "a QML module came from a file no package owns: ${found[*]}"
echo "    ${#found[@]} QML modules loaded, all from installed packages"
grep -q -F "$ROOT" "$log" && { show_log; fail "the installed program looked into the source or build tree"; }
[ -f "$sandbox/home/.local/share/Qelvora/qelvora.db" ] ||
    fail "no database file in the fresh data folder"

echo "==> Package test passed in $((SECONDS - started))s"
