#!/bin/bash
# Start-up of the host as a user meets it, beside a bare Qt widgets program started the same
# way: the time from the process's start to its window being shown, not live and live on 1
# and 4 simulated boards, the host's resident memory with each kind of simulated soft
# device (its own share: the memory beyond a board with the default devices), and its CPU
# while it waits, live and not live.
#
#   bench/host_start_bench.sh [build folder]      (default: build)
#
# Runs on the offscreen platform; each figure is the median of five runs.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:-$ROOT/build}
HOST=$BUILD/bin/Rackmere
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen
# Each simulated board on its USB cable alone, as ./scripts/run connects it: a board on both
# cables would count as two chains.
export RACKMERE_SIM_CABLES=usb

# The bare program: one widgets window, which says when it has been shown.
cat > "$WORK/bare.cpp" <<'CPP'
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(724, 342);
    window.show();
    QTimer::singleShot(0, [] { std::fputs("shown\n", stderr); std::fflush(stderr); });
    return app.exec();
}
CPP
g++ -std=c++17 -O2 -fPIC "$WORK/bare.cpp" -o "$WORK/bare" $(pkg-config --cflags --libs Qt6Widgets)

# Milliseconds from the start to the first stderr line holding $2, for the command $1...
first_line_ms() {
    local marker=$1; shift
    local log=$WORK/log.$RANDOM
    local start end
    start=$(date +%s%N)
    "$@" 2> "$log" &
    local pid=$!
    until grep -q "$marker" "$log" 2> /dev/null; do
        kill -0 "$pid" 2> /dev/null || { echo "-1"; return; }
        sleep 0.005
    done
    end=$(date +%s%N)
    kill "$pid"; wait "$pid" 2> /dev/null || true
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The host logs "Rack window shown" once its window is shown (its servers start right after
# it) and "Start-up complete" once the servers have started. The first start in a new
# settings folder also builds the driver module cache (it loads every driver module and
# checksums its file); it is timed on its own, and the figure for each case is the median
# of the starts after it, with the cache in place, as a user meets them from the second
# start on.
host_ms() {
    local boards=$1 live=$2 marker=$3
    local root=$WORK/settings.$RANDOM
    mkdir -p "$root/Registry"
    # Live at start or not, as the devices view's preference says.
    [ "$live" = 1 ] ||
        printf '[Software\\Varnox2004\\Draftmere\\Preferences\\Gatecraft\\General]\nWasLiveAtShutdown=sz:0\nLiveAtStartup=sz:0\n' \
            > "$root/Registry/HKEY_CURRENT_USER.ini"
    local first
    first=$(RACKMERE_SETTINGS_ROOT=$root RACKMERE_SIM_BOARDS=$boards first_line_ms "$marker" "$HOST")
    local later
    later=$(for _ in 1 2 3 4 5; do
        RACKMERE_SETTINGS_ROOT=$root RACKMERE_SIM_BOARDS=$boards first_line_ms "$marker" "$HOST"
    done | median)
    echo "$later ms (first start $first ms)"
}

bare=$(for _ in 1 2 3 4 5; do first_line_ms shown "$WORK/bare"; done | median)
printf '%-44s %6s ms\n' "bare Qt widgets program" "$bare"
for boards in 1 4; do
    for live in 0 1; do
        kind=$([ $live = 1 ] && echo "live" || echo "not live")
        printf '%-44s %6s\n' "Rackmere, $boards board(s), $kind: window" "$(host_ms $boards $live "Rack window shown")"
        printf '%-44s %6s\n' "Rackmere, $boards board(s), $kind: servers up" "$(host_ms $boards $live "Start-up complete")"
    done
done

# Resident memory after the rack has filled, per soft device kind.
rss_kb() {
    local root=$WORK/settings.$RANDOM
    RACKMERE_SETTINGS_ROOT=$root RACKMERE_SIM_BOARDS=1 RACKMERE_SIM_SOFT_DEVICES=$1 "$HOST" 2> /dev/null &
    local pid=$!
    sleep 8
    local rss
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2> /dev/null || true
    echo "$rss"
}
base=$(rss_kb "")
printf '%-44s %6s MB\n' "Rackmere, default devices" "$((base / 1024))"
for kind in IOB_1x8 RAM_16x32 ROM_16x32 WB_PROBE COREMP7 MRW3000A; do
    rss=$(rss_kb "$kind")
    printf '%-44s %6s MB of its own\n' "  + $kind" "$(((rss - base) / 1024))"
done

# CPU while live and idle: 30 s after the rack has filled, for 1 and 4 boards, beside the
# same start not live. The simulated boards run inside the host's process, so the host's own
# share is the whole less the samples perf finds in the simulator (without perf, the whole).
cpu_share() {
    local boards=$1 live=$2
    local root=$WORK/settings.$RANDOM
    mkdir -p "$root/Registry"
    [ "$live" = 1 ] ||
        printf '[Software\\Varnox2004\\Draftmere\\Preferences\\Gatecraft\\General]\nWasLiveAtShutdown=sz:0\nLiveAtStartup=sz:0\n' \
            > "$root/Registry/HKEY_CURRENT_USER.ini"
    RACKMERE_SETTINGS_ROOT=$root RACKMERE_SIM_BOARDS=$boards "$HOST" 2> /dev/null &
    local pid=$!
    sleep 15
    local t0 t1 sim=0
    t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    if command -v perf > /dev/null && perf record -q -F 1000 -p "$pid" -o "$WORK/perf.data" -- sleep 30 > /dev/null 2>&1; then
        sim=$(perf report -i "$WORK/perf.data" --no-children --sort dso -g none --stdio 2> /dev/null |
            awk '/TessaplexSim.so/ {gsub("%", "", $1); print $1}')
        sim=${sim:-0}
    else
        sleep 30
    fi
    t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill "$pid"; wait "$pid" 2> /dev/null || true
    local ticks=$((t1 - t0)) hz
    hz=$(getconf CLK_TCK)
    python3 -c "t = $ticks / $hz / 30 * 100; s = t * $sim / 100
print(f'{t:5.2f} % of a core, simulator {s:5.2f} %, Rackmere {t - s:5.2f} % ({(t - s) / $boards:4.2f} % per board)')"
}
for boards in 1 4; do
    for live in 0 1; do
        kind=$([ $live = 1 ] && echo "live, idle" || echo "not live")
        printf '%-44s %s\n' "CPU, $boards board(s), $kind" "$(cpu_share $boards $live)"
    done
done
