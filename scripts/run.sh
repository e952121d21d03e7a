#!/usr/bin/env bash
# Starts the studio from the built folder, or the game demo while the studio is not built.
set -euo pipefail
build=${1:-build}
if [ -x "$build/dist/Crafton" ]; then
  cd "$build/dist" && exec ./Crafton
fi
exec bash "$(dirname "$0")/demo.sh" "$build"
