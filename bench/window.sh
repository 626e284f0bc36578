#!/usr/bin/env bash
# A bare window in Qelvora's style (bench/BareWindow.qml) beside Qelvora's window
# over a full register (100,000 confessions, 2,000 confessors), one after the
# other on one virtual display: the resident memory after the first frame, with
# the dashboard settled and with the register list settled, the dashboard's idle
# share of one core, the time from the process's start to the first frame (for
# Qelvora its splash screen, as it starts; the dashboard follows), and Qelvora's
# figure over the bare one for each. Builds both programs (release) first unless
# told --no-build; QELVORA_WINDOW_BIN names another folder holding both (such as
# build/ci/bench, with --no-build). Each program draws with the renderer it takes
# on this machine, named at the end: without a GPU Qelvora takes Qt Quick's
# software renderer where the bare window emulates OpenGL; QSG_RHI_BACKEND=opengl
# in the environment names OpenGL for both.
# Usage: bench/window.sh [--no-build] [idle seconds]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
BIN="${QELVORA_WINDOW_BIN:-$ROOT/build/bench/bench}"

build=1
if [ "${1:-}" = "--no-build" ]; then
    build=0
    shift
fi
idle="${1:-20}"

# Both programs under one Xvfb: this script again, inside it.
if [ -z "${QELVORA_WINDOW_ON_XVFB:-}" ]; then
    if [ "$build" = 1 ]; then
        cmake --preset bench >/dev/null
        cmake --build build/bench --target bare_window window_driver
    fi
    export QELVORA_WINDOW_ON_XVFB=1
    exec xvfb-run -a -s "-screen 0 1400x900x24" "$ROOT/bench/window.sh" --no-build "$idle"
fi
export QT_QPA_PLATFORM=xcb

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/register"

# Runs one program; its figures go to $work/<name>.txt, what it says besides is
# shown only when it fails.
measure() {
    local name="$1"
    shift
    if ! "$@" >"$work/$name.txt" 2>"$work/$name.log"; then
        echo "$name failed:" >&2
        cat "$work/$name.txt" "$work/$name.log" >&2
        exit 1
    fi
}

# Written before either run, so that both start with the machine as quiet.
measure fill "$BIN/window_driver" --fill "$work/register"
echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg) (idle over ${idle} s)"
measure bare "$BIN/bare_window" "$idle"
measure qelvora "$BIN/window_driver" "$work/register" "$idle"

awk '
    FNR == 1 { side++ }
    NF == 2 { value[side, $1] = $2 }
    function row(label, key, scale, decimals,   b, q) {
        if (!((1, key) in value) || !((2, key) in value)) {
            printf "missing %s\n", key > "/dev/stderr"
            failed = 1
            return
        }
        b = value[1, key]; q = value[2, key]
        printf "%-30s %12.*f %12.*f %10s\n", label, decimals, b / scale, decimals, q / scale,
            (b > 0 ? sprintf("%.2f", q / b) : "-")
    }
    END {
        printf "%-30s %12s %12s %10s\n", "", "bare", "Qelvora", "ratio"
        row("memory after start (MiB)", "rss_start_kb", 1024, 1)
        row("memory, dashboard (MiB)", "rss_dashboard_kb", 1024, 1)
        row("memory, register list (MiB)", "rss_register_kb", 1024, 1)
        row("idle, dashboard (% of a core)", "idle_percent", 1, 3)
        row("first frame (ms)", "first_frame_ms", 1, 1)
        printf "renderer: bare %s, Qelvora %s\n", value[1, "renderer"], value[2, "renderer"]
        exit failed
    }
' "$work/bare.txt" "$work/qelvora.txt"
