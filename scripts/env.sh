# Sourced by the scripts: one build configuration shared by developers and CI, with a
# compiler cache that a fresh clone in another folder still hits.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${RACKMERE_BUILD_DIR:-$ROOT/build}
export CCACHE_BASEDIR=$ROOT
export CCACHE_NOHASHDIR=1
export CCACHE_PCH_EXTERNAL_CHECKSUM=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
JOBS=$(nproc)
# The second build, with the sanitizers (scripts/sanitize); the same cache serves it.
BUILD_ASAN=${RACKMERE_ASAN_BUILD_DIR:-$ROOT/build-asan}
