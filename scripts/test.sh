#!/usr/bin/env bash
# Installs what is missing, builds Tervolen and runs every test:
#   1. the whole suite;
#   2. the whole suite again under a French locale (decimal comma), and the window
#      tests in a real X server (Xvfb), which leave screenshots in the build folder;
#   3. the core libraries' tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. the fuzz targets, each for a bounded time.
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$TOP/scripts/install-deps.sh"
export CI=${CI:-}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

echo "== build"
configure "$TOP/build/release"
cmake --build "$TOP/build/release" -j "$JOBS"

echo "== tests"
ctest --test-dir "$TOP/build/release" -j "$JOBS" --output-on-failure --timeout 900

echo "== tests under LC_ALL=fr_FR.UTF-8"
LC_ALL=fr_FR.UTF-8 ctest --test-dir "$TOP/build/release" -j "$JOBS" --output-on-failure --timeout 900

ui_windows="$TOP/build/release/tests/ui/ui_windows_tests"
if [ -x "$ui_windows" ]; then
    echo "== window tests in a real X server (Xvfb); screenshots go to $(dirname "$ui_windows")"
    (cd "$(dirname "$ui_windows")" && QT_QPA_PLATFORM=xcb TZ=UTC xvfb-run -a "$ui_windows" --gtest_brief=1)
fi

# One clang build serves both the sanitizer run of the core tests and the fuzz
# targets: every library is built once with AddressSanitizer, UBSan and the
# fuzzers' coverage instrumentation.
echo "== core tests with AddressSanitizer and UndefinedBehaviorSanitizer"
configure "$TOP/build/asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTERVOLEN_SANITIZE=ON -DTERVOLEN_FUZZ=ON -DTERVOLEN_CORE_ONLY=ON -DTERVOLEN_BENCH=OFF
cmake --build "$TOP/build/asan" -j "$JOBS"
# use_tls=0: clang 14's leak checker crashes on the dynamic thread-local storage
# of libraries loaded at run time (Qt's plugins) when it scans it.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=use_tls=0:suppressions="$TOP/scripts/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$TOP/build/asan" -j "$JOBS" --output-on-failure --timeout 1800

echo "== fuzzing, ${FUZZ_SECONDS} s a target"
for f in "$TOP"/build/asan/tests/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    echo "-- $name"
    corpus="$TOP/tests/data/fuzz/$name"
    work=$(mktemp -d)
    seeds=()
    [ -d "$corpus" ] && seeds=("$corpus")
    (cd "$work" && "$f" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -timeout=10 "$work" "${seeds[@]}" \
        > "$work.log" 2>&1) || { tail -n 40 "$work.log"; exit 1; }
    tail -n 1 "$work.log"
    rm -rf "$work" "$work.log"
done
echo "== all tests passed"
