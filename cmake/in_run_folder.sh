#!/bin/sh
# Usage: sh in_run_folder.sh <folder> <command> [argument...]
# Runs a fixture's command with <folder> made the folder of this test run: every argument equal to
# <folder> becomes <folder>-<pid of the ctest run>, so that two runs on one build keep their own
# fixtures. ctest starts this script, so the run is the script's parent. Folders left by runs that
# ended without their cleanup go.
base=$1
shift
run=$PPID
for stale in "$base"-*; do
  [ -d "$stale" ] || continue
  pid=${stale##*-}
  pid=${pid%.part}
  case $pid in *[!0-9]*|'') continue ;; esac
  [ "$pid" = "$run" ] && continue
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = ctest ] || rm -rf "$stale"
done
for argument do
  shift
  [ "$argument" = "$base" ] && argument="$base-$run"
  set -- "$@" "$argument"
done
exec "$@"
