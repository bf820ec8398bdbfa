#!/usr/bin/env bash
# in-virtual-display.sh SCREEN COMMAND...
# Runs COMMAND under a virtual X server of its own. The server picks a free display number
# itself (-displayfd) and says it once it listens, so runs side by side never race for a number
# and COMMAND never starts before its display exists. -noreset: by default the server resets
# when its last client leaves, and a game that connects during the reset finds no display.
set -u
screen=$1; shift
said=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$said" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$said"' EXIT
for _ in $(seq 400); do
    [ "$(wc -l < "$said")" -ge 1 ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.025
done
number=$(tr -dc 0-9 < "$said")
if [ -z "$number" ] || ! kill -0 "$server" 2>/dev/null; then
    echo "in-virtual-display: the virtual X server did not start" >&2
    exit 1
fi
DISPLAY=":$number" "$@"
