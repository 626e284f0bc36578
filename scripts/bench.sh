#!/usr/bin/env bash
# Builds the benchmarks (release) and runs every one of them, five repetitions
# each, reporting mean, median and spread. Extra arguments go to each benchmark
# (for example --benchmark_filter=Booking).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
"$ROOT/scripts/setup.sh"
cmake --preset bench >/dev/null
cmake --build --preset bench

status=0
for bench in build/bench/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue  # not the autogen folders
    echo "== $(basename "$bench")"
    "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@" || status=1
done
# The spreadsheet import's peak memory, in a process of its own.
echo "== bench_spreadsheet --memory"
build/bench/bench/bench_spreadsheet --memory || status=1
# What each refusal of a hostile workbook costs in memory (under 50 MB each).
echo "== bench_xlsx_reader --memory"
build/bench/bench/bench_xlsx_reader --memory || status=1
# The open dashboard's share of one core over a minute: it needs a display.
echo "== dashboard_idle"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    build/bench/bench/dashboard_idle || status=1
else
    echo "(no display: running on a virtual one under Xvfb)"
    xvfb-run -a -s "-screen 0 1400x900x24" build/bench/bench/dashboard_idle || status=1
fi
exit $status
