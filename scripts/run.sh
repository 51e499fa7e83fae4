#!/usr/bin/env bash
# Installs what is missing, builds Tervolen and starts it (arguments go to the program).
set -euo pipefail
source "$(dirname "$0")/env.sh"
bash "$TOP/scripts/install-deps.sh"
configure "$TOP/build/release" "${release_flags[@]}"
# Only the program: the test programs and benchmarks are built by scripts/test.sh.
cmake --build "$TOP/build/release" -j "$JOBS" --target tervolen
echo "Starting $TOP/build/release/src/app/tervolen $*"
exec "$TOP/build/release/src/app/tervolen" "$@"
