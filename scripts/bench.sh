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
exit $status
