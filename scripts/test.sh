#!/usr/bin/env bash
# Installs what is missing, builds Tervolen and runs every test:
#   0. the source scan (area order, no widgets in core libraries);
#   1. the whole suite;
#   2. the whole suite again under a French locale (decimal comma), and the window
#      tests in a real X server (Xvfb), which leave screenshots in the build folder;
#   3. the core libraries' tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. the fuzz targets, sharing one time budget (FUZZ_SECONDS, default 180 s in all).
# While developing:
#   --quick        steps 0 and 1 only (no French run, no Xvfb, no sanitizers, no fuzzing);
#   -R <regex>     only the test programs whose name matches (CTest's -R), in every step run.
set -euo pipefail
source "$(dirname "$0")/env.sh"
quick=0
filter=()
while [ $# -gt 0 ]; do
    case $1 in
        --quick) quick=1 ;;
        -R) filter=(-R "$2"); shift ;;
        *) echo "usage: $0 [--quick] [-R <test name regex>]" >&2; exit 2 ;;
    esac
    shift
done
bash "$TOP/scripts/install-deps.sh"
export CI=${CI:-}
FUZZ_SECONDS=${FUZZ_SECONDS:-180}
SECONDS=0
step() { echo "== $* (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }

step "source scan"
# Warnings (bare string numbers) are counted here; the script lists them.
scan=$(python3 "$TOP/scripts/scan-sources.py" "$TOP") || { grep -v '^warning:' <<<"$scan"; exit 1; }
tail -n 1 <<<"$scan"

# Under CI, line tables only (-g1): backtraces and sanitizer reports keep files and
# lines, and a test source compiles in about two thirds of the time of full -g.
# -O1 compiles a source in about 85 % of the time of -O2 (gcc and clang alike),
# which keeps the whole command within its time on a two-core machine.
# Every CI build starts cold, so it compiles the sources in batches (unity
# build, about a third of the compiler time) and leaves out the benchmarks,
# which no step here runs. Those builds go to their own folder (build/ci):
# build/release keeps the settings of scripts/run.sh (-O2, one source at a
# time, benchmarks), so the program a user starts is never the CI build. Every
# setting that differs is given at each configure, never left to the cache.
if [ -n "$CI" ]; then
    release="$TOP/build/ci"
    build_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DTERVOLEN_UNITY=ON -DTERVOLEN_BENCH=OFF
        -DTERVOLEN_TEST_COMPILE_OPTIONS=)
else
    release="$TOP/build/release"
    build_flags=("${release_flags[@]}")
fi

step "build"
configure "$release" "${build_flags[@]}"
cmake --build "$release" -j "$JOBS"

# One clang build serves both the sanitizer run of the core tests and the fuzz
# targets: every library is built once with AddressSanitizer, UBSan and the
# fuzzers' coverage instrumentation (the test programs, which no fuzzer runs,
# without the coverage). The test sources themselves (not the libraries they
# test) are compiled at -O0: clang instruments them in about half the time of
# -O1, and the time of the run is spent in the libraries.
# It starts now, in the background at the lowest priority, and the steps up to
# 2 run beside it: it takes only the processor time they leave idle, and they run
# as fast as they would alone. Its tests wait for the French run to end, then run
# beside the window tests in Xvfb, which wait on the window manager most of their
# time: at a lower priority than theirs, they take the time those leave idle, and
# all of it once they end. Their output is printed when step 3 waits for them; a
# run that ends before then ends them too.
asan_job=
if [ "$quick" = 0 ]; then
    asan_log=$(mktemp)
    asan_go=$(mktemp -u)
    asan_tests() {
        nice -n 19 bash -c 'source "$1/scripts/env.sh" && shift &&
            configure "$TOP/build/asan" "$@" && cmake --build "$TOP/build/asan" -j "$JOBS"' \
            - "$TOP" "${build_flags[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            -DTERVOLEN_SANITIZE=ON -DTERVOLEN_FUZZ=ON -DTERVOLEN_CORE_ONLY=ON -DTERVOLEN_BENCH=OFF \
            -DTERVOLEN_TEST_COMPILE_OPTIONS=-O0 || { echo "the sanitizer build failed"; return 1; }
        # A run that ended without its exit handler (killed) leaves no job waiting forever.
        while [ ! -e "$asan_go" ]; do
            kill -0 "$$" 2>/dev/null || exit 1
            sleep 1
        done
        # This build holds the core tests only: a filter that names window tests alone
        # leaves it nothing to run, which is said; without a filter, nothing is an error.
        if [ ${#filter[@]} -gt 0 ] && ! ctest --test-dir "$TOP/build/asan" -N "${filter[@]}" | grep -q 'Total Tests: [1-9]'; then
            echo "no core test matches ${filter[1]}: nothing to run with the sanitizers"
            return 0
        fi
        # use_tls=0: clang 14's leak checker crashes on the dynamic thread-local storage
        # of libraries loaded at run time (Qt's plugins) when it scans it.
        # allocator_may_return_null=1: a picture too large for memory is refused by the
        # program's own checks, which the tests exercise; ASan would otherwise abort first.
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
        LSAN_OPTIONS=use_tls=0:suppressions="$TOP/scripts/lsan.supp":print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            nice -n 10 ctest --test-dir "$TOP/build/asan" -j "$JOBS" --output-on-failure --timeout 1800 \
            --no-tests=error "${filter[@]}"
    }
    # Its own process group (job control), to end it whole; not a session of its
    # own, whose processes the system would weigh apart from ours, priority or not.
    # Job control leaves a background job the terminal for input: it reads nothing.
    set -m
    asan_tests </dev/null >"$asan_log" 2>&1 &
    asan_job=$!
    set +m
    trap '[ -z "$asan_job" ] || kill -- "-$asan_job" 2>/dev/null || true; rm -f "$asan_log" "$asan_go"' EXIT
    # Ended by a signal (a CI run cancelled, a time limit), the run ends its job too.
    trap 'exit 143' TERM HUP INT
fi

# A unity batch hides a source that forgot a header another source of its batch
# includes, and the precompiled header hides one that forgot a standard, Qt or
# GoogleTest header; built one source at a time, or with -DTERVOLEN_PCH=OFF, it
# stops. Each source whose text or included project headers have no record of
# parsing alone is parsed alone (syntax only, its target's flags, no precompiled
# header), and .ci/sources-compiled-alone is rewritten for the work's commit.
if [ -n "$CI" ]; then
    step "each source changed since it last compiled alone, compiled alone (syntax only, no precompiled header)"
    python3 "$TOP/scripts/check-includes.py" "$release" "$JOBS" --record
fi

step "tests"
ctest --test-dir "$release" -j "$JOBS" --output-on-failure --timeout 900 --no-tests=error "${filter[@]}"

if [ "$quick" = 1 ]; then
    step "quick tests passed"
    exit 0
fi

# The French run reuses the binaries of the first: it costs test time only.
step "tests under LC_ALL=fr_FR.UTF-8"
LC_ALL=fr_FR.UTF-8 ctest --test-dir "$release" -j "$JOBS" --output-on-failure --timeout 900 --no-tests=error \
    "${filter[@]}"

touch "$asan_go" # the sanitizer run of the core tests may start

# Every window test program runs again in a real X server, under a window
# manager (openbox) as users run the program: windows are placed, framed and
# activated by it. Each leaves its screenshots beside itself
# (<build folder>/tests/<area>/).
windows_tests=()
while IFS= read -r f; do
    [[ $(basename "$f") =~ ${filter[1]:-.} ]] && windows_tests+=("$f")
done < <(find "$release/tests" -name '*_windows_tests' -type f -perm -u+x | sort)
if [ ${#windows_tests[@]} -eq 0 ]; then
    # Without a filter there are always window tests: finding none is a broken build.
    [ ${#filter[@]} -gt 0 ] || { echo "no window test program in $release/tests" >&2; exit 1; }
    step "no window test program matches ${filter[1]}: nothing to run in Xvfb"
else
    step "${#windows_tests[@]} window test programs in a real X server (Xvfb) with a window manager"
    xvfb-run -a bash "$TOP/scripts/xvfb-windows-tests.sh" "${windows_tests[@]}"
fi

step "core tests with AddressSanitizer and UndefinedBehaviorSanitizer (built since the first build, run beside the window tests)"
asan_status=0
wait "$asan_job" || asan_status=$?
asan_job=
cat "$asan_log"
[ "$asan_status" = 0 ] || { echo "the sanitizer build or run failed" >&2; exit 1; }

fuzzers=()
for f in "$TOP"/build/asan/tests/fuzz/fuzz_*; do
    [ -x "$f" ] && [[ $(basename "$f") =~ ${filter[1]:-.} ]] && fuzzers+=("$f")
done
if [ ${#fuzzers[@]} -eq 0 ]; then
    [ ${#filter[@]} -gt 0 ] || { echo "no fuzz target in $TOP/build/asan/tests/fuzz" >&2; exit 1; }
    step "no fuzz target matches ${filter[1]}: nothing to fuzz"
else
    # One budget for all targets, run $JOBS at a time: more targets means less
    # time each, never a longer run (at least 10 s each).
    slots=$((JOBS < ${#fuzzers[@]} ? JOBS : ${#fuzzers[@]}))
    each=$((FUZZ_SECONDS * slots / ${#fuzzers[@]}))
    [ "$each" -ge 10 ] || each=10
    step "fuzzing, ${#fuzzers[@]} targets, ${each} s each, ${slots} at a time"
    fuzz_one() { # target; prints its run count, or its log's end on failure
        local f=$1 name work corpus seeds=() dict=()
        name=$(basename "$f")
        work=$(mktemp -d)
        corpus="$TOP/tests/data/fuzz/$name"
        [ -d "$corpus" ] && seeds=("$corpus")
        # The XML targets have a dictionary of their element and attribute names.
        [ -f "$TOP/tests/fuzz/$name.dict" ] && dict=("-dict=$TOP/tests/fuzz/$name.dict")
        if (cd "$work" && "$f" "${dict[@]}" -max_total_time="$each" -rss_limit_mb=2048 -timeout=10 "$work" "${seeds[@]}" \
            >"$work.log" 2>&1); then
            # libFuzzer's closing "Done N runs in S second(s)"; the leak checker's
            # suppression report comes after it, so it is looked for, not taken last.
            local runs
            runs=$(grep -E '^Done [0-9]+ runs' "$work.log" | tail -n 1 || true)
            [ -n "$runs" ] || runs=$(grep -E '^#[0-9]+' "$work.log" | tail -n 1 || true)
            echo "-- $name: ${runs:-no run count in its log}"
            rm -rf "$work" "$work.log"
        else
            echo "-- $name FAILED:"
            tail -n 40 "$work.log"
            return 1
        fi
    }
    pids=()
    failed=0
    for f in "${fuzzers[@]}"; do
        fuzz_one "$f" &
        pids+=($!)
        if [ ${#pids[@]} -ge "$slots" ]; then
            wait "${pids[0]}" || failed=1
            pids=("${pids[@]:1}")
        fi
    done
    for p in "${pids[@]}"; do wait "$p" || failed=1; done
    [ "$failed" = 0 ] || exit 1
fi
step "all tests passed"
