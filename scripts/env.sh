# Shared build settings of the run and test scripts (sourced).
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# JOBS may be set lower when other builds share the machine.
JOBS=${JOBS:-$(nproc)}
# ccache keyed on paths relative to the checkout, so that a fresh clone in
# another folder still finds the objects of an earlier build.
export CCACHE_BASEDIR="$TOP"
export CCACHE_NOHASHDIR=1
# pch_defines and time_macros let ccache cache sources compiled with the
# precompiled headers (cmake/TervolenPch.cmake).
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros,pch_defines
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

# The settings of build/release, where scripts/run.sh builds the program the
# user starts: the release flags, one source at a time, the benchmarks. Given at
# every configure, so that nothing another configure left in the cache (a CI
# build's -O1, unity batches) reaches the program.
release_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG"
    -DTERVOLEN_UNITY=OFF -DTERVOLEN_BENCH=ON -DTERVOLEN_CORE_ONLY=OFF -DTERVOLEN_SANITIZE=OFF
    -DTERVOLEN_FUZZ=OFF -DTERVOLEN_TEST_COMPILE_OPTIONS=)

configure() { # build folder, extra cmake arguments...
    local dir=$1; shift
    cmake -S "$TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
