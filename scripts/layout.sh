#!/usr/bin/env bash
# Lays out a program folder: the three programs from a build's bin folder and the shipped
# readme.txt. Usage: layout.sh BIN_FOLDER PROGRAM_FOLDER
# A terminal may be running from the folder: each file is copied beside its old one under a
# temporary name and then renamed over it, so a running program keeps its own (now unnamed)
# file and the next start finds the new one. Nothing is renamed until every copy succeeded.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BIN_FOLDER PROGRAM_FOLDER" >&2
  exit 2
fi
bin=$1
program=$2
source=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$program"
names=(PALVEX PALVEX_02 PURGEX readme.txt)
sources=("$bin/PALVEX" "$bin/PALVEX_02" "$bin/PURGEX" "$source/docs/readme.txt")
temps=()
trap 'rm -f "${temps[@]}"' EXIT
for i in "${!names[@]}"; do
  tmp="$program/.${names[$i]}.layout.$$"
  temps+=("$tmp")
  cp "${sources[$i]}" "$tmp"
done
for i in "${!names[@]}"; do
  mv -f "${temps[$i]}" "$program/${names[$i]}"
done
temps=()
