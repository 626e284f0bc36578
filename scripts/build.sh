#!/usr/bin/env bash
# Configures (once) and builds one CMake preset: scripts/build.sh [preset]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PRESET="${1:-dev}"
cd "$ROOT"
if [ ! -f "build/$PRESET/build.ninja" ]; then
    cmake --preset "$PRESET" >/dev/null
fi
cmake --build --preset "$PRESET"
