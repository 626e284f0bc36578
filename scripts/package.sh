#!/usr/bin/env bash
# Builds the Debian package and prints its path.
#   scripts/package.sh [build-dir]
# Without a build folder it makes a Release build in build/package. A folder that
# is already configured (the CI tree, for one) is built and packaged as it is.
# Everything but the path goes to stderr, so that deb="$(scripts/package.sh)" works.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(realpath -m "${1:-$ROOT/build/package}")"

"$ROOT/scripts/setup.sh" >&2
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQELVORA_BUILD_TESTS=OFF -DQELVORA_BUILD_BENCHMARKS=OFF >&2
fi
cmake --build "$BUILD" >&2

OUT="$BUILD/dist"
rm -rf "$OUT"
(cd "$BUILD" && cpack -G DEB -B "$OUT") >&2
debs=("$OUT"/qelvora_*.deb)
[ -f "${debs[0]}" ] || { echo "no package in $OUT" >&2; exit 1; }
echo "${debs[0]}"
