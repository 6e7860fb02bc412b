#!/bin/sh
# Makes the Wine prefix the real-Wine tests share: one `wineboot -i` per test run, without the
# .NET and HTML engines. Without wine it makes nothing and the tests skip.
prefix=$1
if ! command -v wineboot >/dev/null 2>&1; then
  echo "wine is not installed: the tests of a real prefix skip"
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$prefix"
export WINEPREFIX="$prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
wineboot -i || exit 1
# The registry files are complete once the server has ended.
wineserver -w
test -f "$prefix/system.reg"
