#!/bin/sh
# Runs a Windows test program under Wine with its output passed through a file beside the
# program (kept, so a run stopped by its timeout can be read afterwards). Wine starts its own
# system processes on demand, and those inherit the program's standard output: writing to the
# test runner's pipe directly would keep the runner waiting until they end.
log="$1.log"
wine "$@" > "$log" 2>&1
status=$?
cat "$log"
exit $status
