#!/bin/sh
# Makes the prefix of the relay tests with the shared script ($1), then puts its windows on
# Wine's null graphics driver, so they need no display.
make_prefix=$1
prefix=$2
sh "$make_prefix" "$prefix" || exit 1
command -v wine >/dev/null 2>&1 || exit 0
export WINEPREFIX="$prefix" WINEDEBUG=-all
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null || exit 1
wineserver -w
