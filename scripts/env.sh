# Sourced by the scripts: one build configuration shared by developers and CI, with a
# compiler cache that a fresh clone in another folder still hits.
#
# RACKMERE_SANITIZE=1 selects the checked build: everything compiled with AddressSanitizer
# and UndefinedBehaviorSanitizer, in a build folder of its own (build-asan/), which CI uses.
# It is compiled with clang, so the one CI build also proves that clang (which the fuzz build
# needs) accepts every unit; the everyday build stays on the system's g++.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SANITIZE=${RACKMERE_SANITIZE:-0}
[ "$SANITIZE" = "0" ] || [ "$SANITIZE" = "1" ] || { echo "RACKMERE_SANITIZE must be 0 or 1" >&2; exit 2; }
if [ "$SANITIZE" = "1" ]; then
    BUILD=${RACKMERE_BUILD_DIR:-$ROOT/build-asan}
    CMAKE_OPTIONS=(-DRACKMERE_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
else
    BUILD=${RACKMERE_BUILD_DIR:-$ROOT/build}
    CMAKE_OPTIONS=()
fi
export CCACHE_BASEDIR=$ROOT
export CCACHE_NOHASHDIR=1
export CCACHE_PCH_EXTSUM=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-16G}
JOBS=${RACKMERE_JOBS:-$(nproc)}
