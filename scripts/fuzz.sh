#!/bin/sh
# Fuzzes the workbook reader with libFuzzer (clang, address and undefined
# sanitizers), the reader's workbooks as seeds. Not part of the normal build.
#   scripts/fuzz.sh [seconds]        (default 600; one job)
# Findings land in build/fuzz/findings; the growing corpus in build/fuzz/corpus.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-600}"
build=build/fuzz
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
mkdir -p "$build/corpus" "$build/findings"
cp tests/data/xlsx/*.xlsx tests/data/xlsx/*.xls "$build/corpus/" 2>/dev/null || true
# The bombs are refused at once: as seeds they would only slow every mutation.
rm -f "$build"/corpus/bomb_*.xlsx
# Stored (not deflated) copies, so that mutations reach the XML itself.
python3 - "$build/corpus" <<'PY'
import glob, os, sys, zipfile
for path in glob.glob(os.path.join(sys.argv[1], "*.xlsx")):
    try:
        with zipfile.ZipFile(path) as source, \
             zipfile.ZipFile(path[:-5] + "_stored.zip", "w", zipfile.ZIP_STORED) as copy:
            for item in source.infolist():
                copy.writestr(item.filename, source.read(item))
    except Exception:
        pass
PY
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
"$build/fuzz_xlsx_reader" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=10 -max_len=262144 -artifact_prefix="$build/findings/" "$build/corpus"
