#!/usr/bin/env bash
# Lays out a program folder: the three programs from a build's bin folder and the shipped
# readme.txt. Usage: layout.sh BIN_FOLDER PROGRAM_FOLDER
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BIN_FOLDER PROGRAM_FOLDER" >&2
  exit 2
fi
bin=$1
program=$2
source=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$program"
cp "$bin/PALVEX" "$bin/PALVEX_02" "$bin/PURGEX" "$program/"
cp "$source/docs/readme.txt" "$program/readme.txt"
