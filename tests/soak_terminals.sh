#!/usr/bin/env bash
# Four terminals of a clinic on one shared data folder, each the real programs on a virtual
# display of its own with a user key of its own, driven through the X server as the staff would:
# they save new prescriptions, open stored ones and save them over, change statuses and delete,
# while the data folder grows past 300 prescriptions. Every file-open form must close within a
# few seconds of its 「戻　る」 click (one build of 100 rows is 2 s), no terminal may stop
# answering, and every stored prescription must be on disk whole.
#
#   tests/soak_terminals.sh [SECONDS]     (default 90; a person passes e.g. 600)
#
# Needs Xvfb, xdotool and iconv; BIN_DIR (default build/bin) holds PALVEX, PALVEX_02, PURGEX.
# Prints its figures and exits 0 when every check held, 1 when one failed, 77 when it cannot run.
set -uo pipefail
cd "$(dirname "$0")/.."
secs=${1:-90}
bin=$(cd "${BIN_DIR:-build/bin}" 2>/dev/null && pwd) || { echo "no build/bin"; exit 77; }
for need in Xvfb xdotool iconv; do command -v "$need" >/dev/null || { echo "needs $need"; exit 77; }; done
for p in PALVEX PALVEX_02 PURGEX; do [ -x "$bin/$p" ] || { echo "needs $bin/$p"; exit 77; }; done

terminals=4
seed=${SOAK_SEED_FILES:-295}
stall_ms=${SOAK_STALL_MS:-6000}     # a 「戻　る」 answered later than this is a stall
hang_ms=30000                       # not answered at all: the terminal stopped answering

work=$(mktemp -d)
xpids=()
cleanup() {
  for t in $(seq 1 $terminals); do
    for p in $(pids_of "$work/prog$t/PALVEX_02") $(pids_of "$work/prog$t/PALVEX"); do kill "$p" 2>/dev/null; done
  done
  for p in "${xpids[@]}"; do kill "$p" 2>/dev/null; done
  for p in $(jobs -p); do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
pids_of() { for d in /proc/[0-9]*; do [ "$(readlink "$d/exe" 2>/dev/null)" = "$1" ] && echo "${d#/proc/}"; done; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
# A single-record path file: the text blank-padded to 1900 bytes, then 100 zero bytes.
pad_record() { local b; b=$(sjis "$1" | wc -c); sjis "$1"; printf '%*s' $((1900 - b)) ''; head -c 100 /dev/zero; }

root="$work/share/PALVEXRX"
mkdir -p "$root/DEF_DATA" "$root/SYO_DATA/TUIK_DATA" "$root/USERS"
# Stored prescriptions already there: 46 header lines (the patient on line 5), one drug line.
for i in $(seq 1 "$seed"); do
  name=$(printf 'SEED%04d' "$i")
  { for l in $(seq 1 45); do [ "$l" = 5 ] && printf '%s' "$name"; printf '\r\n'; done
    printf ' \r\n'; sjis "Rp1) ロキソプロフェン錠60mg 3錠"; printf '\r\n'; } > "$root/SYO_DATA/2024_06_03_$name.palv"
  printf '"","","","","","","","","","","","","","","1"\r\n' > "$root/SYO_DATA/TUIK_DATA/2024_06_03_$name.talv"
done

staff=(山田 鈴木 佐藤 田中)
host=$(hostname)
displays=()
for t in $(seq 1 $terminals); do
  exec {fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xpids+=($!)
  read -r -t 10 num <&$fd || { echo "Xvfb did not start"; exit 77; }
  displays+=(":$num")
  prog="$work/prog$t"; mkdir -p "$prog" "$work/rt$t"; chmod 700 "$work/rt$t"
  cp "$bin/PALVEX" "$bin/PALVEX_02" "$bin/PURGEX" "$prog/"
  pad_record "$root/" > "$prog/DDRR.DRI"
  pad_record "${staff[$((t - 1))]}_$host" > "$prog/USER_NAME"
  (cd "$prog" && DISPLAY=":$num" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/rt$t" exec ./PALVEX >/dev/null 2>&1 &)
done

# ---- One terminal's user ------------------------------------------------------------------
# Screen points, no window manager: the main window's client area starts at (128, 7), the
# file-open form's at (18, 33); FORM13 and FORM11 are centred.
user() {
  local t=$1 d=${displays[$(($1 - 1))]} log="$work/log$1" end=$2
  x() { DISPLAY=$d xdotool "$@" 2>/dev/null; }
  click() { x mousemove "$1" "$2" click 1; }
  form5_up() { [ -n "$(x search --onlyvisible --name '^ファイル\(開く\)$')" ]; }
  # With no window manager nothing keeps the list above the main window (a deletion shows the
  # main window again): the user brings it to the front before clicking on it.
  raise5() { x search --onlyvisible --name '^ファイル\(開く\)$' windowraise; }
  # Every window but the main one and the file-open form is a box or a modal form: Return
  # answers a message box with its default button.
  boxes() { local n=0 id name; for id in $(x search --onlyvisible --name '.*'); do
      name=$(x getwindowname "$id"); case "$name" in ""|"ファイル(開く)"|*Palvex*) ;; *) n=$((n + 1));; esac; done; echo $n; }
  # A modal form Return does not answer: FORM11 (an overwrite refused while another terminal
  # has the file open asks again) is cancelled, FORM13 answered with ＊.
  answer_boxes() { local k; for k in 1 2 3 4 5; do [ "$(boxes)" = 0 ] && return
      if [ "$k" -le 3 ]; then x mousemove 640 512; x key Return; else click 896 526; click 936 522; fi; sleep 1; done; }
  wait_for() { local ms=$2 t0; t0=$(now_ms); while ! eval "$1"; do [ $(( $(now_ms) - t0 )) -gt "$ms" ] && return 1; sleep 0.05; done; }
  open_form5() {
    local k; for k in 1 2 3; do click 350 922; wait_for form5_up 20000 && return 0; answer_boxes; done
    echo "lost open" >> "$log"; return 1
  }
  # 「戻　る」, timed until the form is gone. A box that comes up meanwhile (a deletion's
  # notice after its clean-up program) is answered and the click made again: not timed.
  back() {
    local t0 ms boxed=0 k=0; raise5; t0=$(now_ms); click 1140 888
    while form5_up && [ $(( $(now_ms) - t0 )) -le "$hang_ms" ]; do
      k=$((k + 1))
      if [ $((k % 20)) = 0 ] && [ "$(boxes)" != 0 ]; then answer_boxes; boxed=1; raise5; click 1140 888; fi
      sleep 0.05
    done
    ms=$(( $(now_ms) - t0 ))
    if form5_up; then echo "hang back $(date -u +%T) after $last; windows: $(for id in $(x search --onlyvisible --name '.*'); do printf '%s|' "$(x getwindowname "$id")"; done) clean-up running: $(pids_of "$work/prog$t/PURGEX" | wc -l); under the pointer: $(x getwindowname "$(x getmouselocation --shell | sed -n 's/^WINDOW=//p')")" >> "$log"
    elif [ "$boxed" = 1 ]; then echo "boxed back" >> "$log"
    else echo "back $ms" >> "$log"; [ "$ms" -gt "$stall_ms" ] && echo "stall $ms" >> "$log"; fi
  }
  pick_row() { raise5; click 336 239; local k; for k in $(seq 1 $((RANDOM % 6))); do x key Down; sleep 0.1; done; sleep 0.4; }
  # The save: 保存, Yes, a status on FORM13; FORM11 (a name already stored) is answered with
  # 上書き保存.
  save() {
    click 497 922; sleep 1.2; x mousemove 640 512; x key Return; sleep 1.2
    local status=$((RANDOM % 3)) xs=(383 680 936); click "${xs[$status]}" 522; sleep 1.5
    if [ -n "$(x search --onlyvisible --name '^保存$')" ]; then click 410 526; echo overwrite >> "$log"; sleep 1.5; fi
    answer_boxes
  }
  local n=0 last=start
  sleep 8
  while [ "$(now_ms)" -lt "$end" ]; do
    n=$((n + 1))
    last=$((n % 5))
    case $((n % 5)) in
      1|3) local name; name=$(printf 'T%dN%04d' "$t" "$n")
           click 324 166; x key ctrl+a; x type --delay 40 "$name"; sleep 0.3; save
           if wait_for "ls '$root/SYO_DATA/'*_$name.palv >/dev/null 2>&1" 15000; then echo "saved $name" >> "$log"
           else echo "notsaved $name" >> "$log"; fi ;;
      2) open_form5 || continue; sleep 0.5; pick_row
         click $((18 + 280 + 192 * (RANDOM % 3))) 834; sleep 0.3; click 930 829; sleep 1; answer_boxes
         echo status >> "$log"; back ;;
      4) open_form5 || continue; sleep 0.5; pick_row; click 891 888; sleep 2; answer_boxes
         if form5_up; then back; else echo opened >> "$log"; sleep 0.5; save; fi ;;
      0) open_form5 || continue; sleep 0.5; pick_row; click 678 888; sleep 1; answer_boxes; sleep 2; answer_boxes
         echo delete >> "$log"; if form5_up; then back; fi ;;
    esac
  done
  # At the end every terminal must still open its file list and close it.
  answer_boxes; form5_up && back
  if open_form5; then sleep 0.5; back; echo "probe ok" >> "$log"; else echo "hang probe" >> "$log"; fi
  echo done >> "$log"
}

start=$(now_ms)
end=$((start + secs * 1000))
for t in $(seq 1 $terminals); do : > "$work/log$t"; user "$t" "$end" & done
peak=0
while [ "$(now_ms)" -lt "$end" ]; do
  c=$(ls "$root/SYO_DATA" | grep -c '\.palv$'); [ "$c" -gt "$peak" ] && peak=$c
  sleep 2
done
wait $(jobs -p | tr '\n' ' ') 2>/dev/null
final=$(ls "$root/SYO_DATA" | grep -c '\.palv$')

# ---- Figures and checks -------------------------------------------------------------------
fail=0
count() { cat "$work"/log* | grep -c "^$1" ; }
saved=$(count saved); deletes=$(count delete); stalls=$(count stall); hangs=$(count hang)
backs=$(count back); maxback=$(cat "$work"/log* | awk '$1 == "back" && $2 > m {m = $2} END {print m + 0}')
alive=0
for t in $(seq 1 $terminals); do [ -n "$(pids_of "$work/prog$t/PALVEX_02")" ] && alive=$((alive + 1)); done
# Whole: at least the 46 header lines, every line ended by CR LF.
whole=0; broken=()
for f in "$root/SYO_DATA"/*.palv; do
  lines=$(grep -c $'\r$' "$f"); all=$(wc -l < "$f")
  if [ "$lines" -ge 46 ] && [ "$lines" = "$all" ] && [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" = '\r\n' ]; then
    whole=$((whole + 1)); else broken+=("$(basename "$f")"); fi
done
missing=0
for name in $(cat "$work"/log* | awk '$1 == "saved" {print $2}'); do
  ls "$root/SYO_DATA/"*_"$name".palv >/dev/null 2>&1 || missing=$((missing + 1))
done
echo "Soak: $terminals terminals, $(awk -v s="$secs" 'BEGIN {printf "%.1f", s / 60}') minutes, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "  stored prescriptions: $seed at the start, peak $peak, $final at the end"
echo "  saves $saved (overwrites $(count overwrite)), loads $(count opened), status changes $(count status), deletions $deletes, not saved $(count notsaved)"
echo "  file-open form closed $backs times, slowest ${maxback} ms; stalls over ${stall_ms} ms: $stalls; not answered: $hangs"
echo "  closes after a box that came up meanwhile: $(count boxed); the driver lost its way: $(count lost) times; final probe answered on $(count 'probe ok') of $terminals"
cat "$work"/log* | grep '^hang' | sed 's/^/  /' 
echo "  terminals running at the end: $alive of $terminals"
echo "  whole files on disk: $whole of $final; saved by the terminals and gone: $missing (deletions $deletes)"
[ "${#broken[@]}" -gt 0 ] && echo "  not whole: ${broken[*]}"
[ "$hangs" -eq 0 ] && [ "$stalls" -eq 0 ] || fail=1
[ "$alive" -eq "$terminals" ] || fail=1
[ "$(count 'probe ok')" -eq "$terminals" ] || fail=1
[ "$whole" -eq "$final" ] || fail=1
[ "$missing" -le "$deletes" ] || fail=1
[ "$saved" -gt 0 ] && [ "$backs" -gt 0 ] || fail=1
[ "$peak" -gt 300 ] || { echo "  the data folder did not pass 300 prescriptions"; fail=1; }
exit $fail
