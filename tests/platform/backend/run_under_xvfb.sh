#!/bin/sh
# Runs a test program on a virtual display, so that the desktop window's tests open a real window
# and click it through the window system even where no display is attached.
#   run_under_xvfb.sh <test program> [arguments...]
set -eu
if [ "$#" -lt 1 ]; then
    echo "usage: $0 <test program> [arguments...]" >&2
    exit 2
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed (package xvfb)" >&2
    exit 1
fi
# A screen large enough for the window at scale 2; -a picks a free display number, so that
# tests running side by side do not meet.
exec xvfb-run -a -s "-screen 0 2200x1700x24" "$@"
