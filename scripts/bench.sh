#!/usr/bin/env bash
# Performance figures on this machine, each against its floor measured in the same run.
# Not a test: prints a table and exits 0. Needs what scripts/setup.sh installs (xdotool for
# the figure with the file list open).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j4 --target PALVEX PALVEX_02 PURGEX bench_driver bench_bare_window >/dev/null || exit 0
bin=$(cd "$build/bin" && pwd)

work=$(mktemp -d)
xpid=
cleanup() {
  for p in $(jobs -p); do kill "$p" 2>/dev/null; done
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  [ -n "${prog:-}" ] && for p in $(pids_of "$prog/PALVEX_02") $(pids_of "$prog/PALVEX"); do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

rows=()
row() { rows+=("$(printf '%-44s %12s %12s %8s %s' "$@")"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
now_ns() { date +%s%N; }
pids_of() { for d in /proc/[0-9]*; do [ "$(readlink "$d/exe" 2>/dev/null)" = "$1" ] && echo "${d#/proc/}"; done; }
# Time on a core of all of a process's threads (ns), exact: clock ticks only sample it, and a
# program that wakes every 20 ms is sampled unevenly (10 s of FORM8 read 0.9 % and 1.8 %).
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }

# ---- A virtual display --------------------------------------------------------------------
mkdir -p "$work/fb" "$work/rt"; chmod 700 "$work/rt"
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -fbdir "$work/fb" -nolisten tcp 2>/dev/null)
xpid=$!
read -r -t 10 num <&3 || { echo "Xvfb did not start"; exit 0; }
export DISPLAY=":$num" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/rt"
fb="$work/fb/Xvfb_screen0"

pad_record() { printf '%s' "$1"; printf '%*s' $((1900 - ${#1})) ''; head -c 100 /dev/zero; }

# A fresh program folder with the three programs, a user name and `n` stored prescriptions.
new_folder() {
  prog="$work/prog$1"; mkdir -p "$prog/SYO_DATA/TUIK_DATA" "$prog/DEF_DATA" "$prog/USERS"
  cp "$bin/PALVEX" "$bin/PALVEX_02" "$bin/PURGEX" "$prog/"
  pad_record "" > "$prog/DDRR.DRI"
  pad_record "bench_$(hostname)" > "$prog/USER_NAME"
  for i in $(seq 1 "$2"); do
    f=$(printf '2024_06_03_bench%05d(09_05_07)' "$i")
    { for l in $(seq 1 45); do printf '\r\n'; done; printf ' \r\nRp1) bench %d\r\n' "$i"; } > "$prog/SYO_DATA/$f.txt"
    printf '"","","","","","","","1","","0"\r\n' > "$prog/SYO_DATA/TUIK_DATA/$f.talv"
  done
}

# Milliseconds from starting a program to its window in the background colour on the screen.
time_to_window() {
  local t0 t1
  "$bin/bench_bare_window" --watch "$fb" 20000 > "$work/seen" &
  local watcher=$!
  t0=$(now_ns)
  (cd "$2" && exec "$1" >/dev/null 2>&1 &)
  wait "$watcher"
  t1=$(cat "$work/seen")
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", (b - a) / 1e6 }'
}

wait_gone() { for _ in $(seq 50); do [ -z "$(pids_of "$1")" ] && return; sleep 0.1; done; }

# ---- Start-up ----------------------------------------------------------------------------
new_folder startup 0
bare_ms=(); main_ms=()
for k in 1 2 3; do
  bare_ms+=("$(time_to_window "$bin/bench_bare_window" "$work")")
  for p in $(pids_of "$bin/bench_bare_window"); do kill "$p"; done; sleep 0.3
  main_ms+=("$(time_to_window "$prog/PALVEX" "$prog")")
  sleep 1
  for p in $(pids_of "$prog/PALVEX_02"); do kill "$p"; done; wait_gone "$prog/PALVEX_02"; sleep 0.3
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
b=$(median "${bare_ms[@]}"); m=$(median "${main_ms[@]}")
row "start-up to main window (ms, median of 3)" "$m" "$b" "$(ratio "$m" "$b")" "goal <= 2"

# ---- Idle CPU ----------------------------------------------------------------------------
idle_percent() {  # pid -> % of one core over 20 s, several of the lists' refreshes
  local a b; a=$(run_ns "$1"); sleep 20; b=$(run_ns "$1")
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", 100 * (b - a) / 1e9 / 20 }'
}
"$bin/bench_bare_window" & barepid=$!; sleep 2
bare_idle=$(idle_percent "$barepid"); kill "$barepid"; wait "$barepid" 2>/dev/null

# The two file lists over the same 160 files, one after the other in one program, then a modal
# form left open: FORM13, the status question of a save, which a user called away mid-save leaves.
new_folder idle 160
time_to_window "$prog/PALVEX" "$prog" >/dev/null; sleep 3
pid=$(pids_of "$prog/PALVEX_02" | head -1)
shown() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }
wait_shown() { for _ in $(seq 600); do shown "$1" && return 0; sleep 0.05; done; return 1; }
wait_hidden() { for _ in $(seq 600); do shown "$1" || return 0; sleep 0.05; done; return 1; }
if [ -n "$pid" ]; then
  row "idle CPU, main window (% of one core, 20 s)" "$(idle_percent "$pid")" "$bare_idle" "-" "goal <= 1"
  if command -v xdotool >/dev/null; then
    # Screen points of the main window's buttons (client origin 128,7 on this screen, no window
    # manager) and of the lists' back buttons.
    xdotool mousemove 350 922 click 1   # ファイル(開く)
    wait_shown '^ファイル\(開く\)$'; sleep 6
    f5=$(idle_percent "$pid")
    row "idle CPU, FORM5 over 160 files (%)" "$f5" "$bare_idle" "-" "limit 100; refresh's pauses, reads only what changed"
    xdotool mousemove 1140 888 click 1; wait_hidden '^ファイル\(開く\)$'; sleep 1
    xdotool mousemove 1070 721 click 1  # 複数印刷
    if wait_shown '^複数印刷$'; then
      sleep 6
      f8=$(idle_percent "$pid")
      row "idle CPU, FORM8 over 160 files (%)" "$f8" "$f5" "-" "limit 500; floor: FORM5 above, goal within 0.5"
      w=$(xdotool search --onlyvisible --name '^複数印刷$' | head -1)
      xdotool mousemove --window "$w" 1125 849 click 1; wait_hidden '^複数印刷$'; sleep 1
    else
      row "idle CPU, FORM8 over 160 files (%)" "n/a" "" "" "FORM8 did not show"
    fi
    # A patient name, 「保存」, the question answered with Return: FORM13 waits for a status.
    xdotool mousemove 428 166 click 1; sleep 0.5; xdotool type --delay 50 '山田'; sleep 0.5
    xdotool mousemove 497 922 click 1; sleep 1.5; xdotool key Return
    if wait_shown '^ステータス$'; then
      sleep 3
      row "idle CPU, modal FORM13 open (%)" "$(idle_percent "$pid")" "$bare_idle" "-" "goal <= 1"
    else
      row "idle CPU, modal FORM13 open (%)" "n/a" "" "" "FORM13 did not show"
    fi
  else
    row "idle CPU, file lists and FORM13 (%)" "n/a" "" "" "xdotool not installed"
  fi
  kill "$pid"
fi

# ---- 「戻　る」 on the file list while it refreshes ------------------------------------------
# The list shows when its first build is done; the refresh that fell due meanwhile starts at
# once, so a click as it shows waits for one whole build of 100 rows.
new_folder back 1000
time_to_window "$prog/PALVEX" "$prog" >/dev/null; sleep 3
pid=$(pids_of "$prog/PALVEX_02" | head -1)
form5_shown() { [ -n "$(xdotool search --onlyvisible --name '^ファイル\(開く\)$' 2>/dev/null)" ]; }
if [ -n "$pid" ] && command -v xdotool >/dev/null; then
  back_ms=()
  for k in 1 2 3; do
    xdotool mousemove 350 922 click 1
    for _ in $(seq 600); do form5_shown && break; sleep 0.05; done
    t0=$(now_ns); xdotool mousemove 1140 888 click 1
    for _ in $(seq 1200); do form5_shown || break; sleep 0.01; done
    t1=$(now_ns)
    form5_shown && { back_ms+=(99999); break; }
    back_ms+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", (b - a) / 1e6 }')")
    sleep 1
  done
  v=$(awk -v m="$(median "${back_ms[@]}")" 'BEGIN { printf "%.3f", m / 1000 }')
  row "FORM5 back click to closed, 1000 files (s)" "$v" "2.000" "$(ratio "$v" 2.000)" "median of 3, clicked as the list shows and its refresh starts; floor: one build's pauses"
  kill "$pid"
else
  row "FORM5 back click to closed, 1000 files (s)" "n/a" "" "" "xdotool not installed or no main window"
fi

# ---- In-process figures ------------------------------------------------------------------
drive() { QT_QPA_PLATFORM=offscreen "$bin/bench_driver" --gtest_brief=1 --gtest_filter="*Bench.$1" 2>/dev/null | awk '/^BENCH/ {print $2, $3}'; }
get() { awk -v k="$1" '$1 == k {print $2}' "$2"; }
for sizes in "5000 100" "5000 5000" "50000 5000"; do
  set -- $sizes
  BENCH_FILES=$1 BENCH_LIMIT=$2 drive Form5Build > "$work/f5"
  build=$(get form5_build_s "$work/f5"); paused=$(get form5_paused_s "$work/f5"); floor=$(get form5_read_floor_s "$work/f5")
  # The driver counts the pauses instead of sleeping them: its time is the time beyond them.
  row "FORM5 build, $1 files, limit $2 (s)" "$build" "$floor" "$(ratio "$build" "$floor")" "goal <= 2; $(get form5_rows "$work/f5" | cut -d. -f1) rows, pauses $paused s; first open $(get form5_open_s "$work/f5") s"
  [ "$1 $2" = "5000 5000" ] && peak5000=$(get form5_peak_rss_kb "$work/f5")
done

drive Print > "$work/pr"
pf=$(get print_floor_ms_per_sheet "$work/pr")
for p in a4 a5; do
  v=$(get print_${p}_ms_per_sheet "$work/pr")
  row "single print $p to PDF (ms a sheet)" "$v" "$pf" "$(ratio "$v" "$pf")" "goal <= 5 ms beyond pauses; pauses $(get print_${p}_paused_ms_per_sheet "$work/pr") ms; floor: bare PDF sheet"
done
drive 'Print100' > "$work/batch"   # BatchBench.Print100
v=$(get batch_ms_per_sheet "$work/batch"); bf=$(get batch_floor_ms_per_sheet "$work/batch")
row "batch print of 100 to PDF (ms a sheet)" "$v" "$bf" "$(ratio "$v" "$bf")" "goal <= 5 ms beyond pauses; $(get batch_sheets "$work/batch" | cut -d. -f1) sheets, pauses $(get batch_paused_ms_per_sheet "$work/batch") ms a sheet; floor: bare PDF"

drive DrugTextMemory > "$work/mem"
start_kb=$(get start_peak_rss_kb "$work/mem"); drug_kb=$(get drug1000_peak_rss_kb "$work/mem")
row "peak memory, 1000-line drug text (MB)" "$(awk -v k="$drug_kb" 'BEGIN{printf "%.1f", k/1024}')" "$(awk -v k="$start_kb" 'BEGIN{printf "%.1f", k/1024}')" "$(ratio "$drug_kb" "$start_kb")" "floor: main window after start-up"
row "peak memory, FORM5 listing 5000 rows (MB)" "$(awk -v k="${peak5000:-0}" 'BEGIN{printf "%.1f", k/1024}')" "$(awk -v k="$start_kb" 'BEGIN{printf "%.1f", k/1024}')" "$(ratio "${peak5000:-0}" "$start_kb")" "floor: main window after start-up"

echo "Palvex benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) x $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), $(git rev-parse --short HEAD 2>/dev/null)"
printf '%-44s %12s %12s %8s %s\n' "figure" "value" "floor" "ratio" "note"
printf '%s\n' "${rows[@]}"
exit 0
