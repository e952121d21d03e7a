#!/usr/bin/env bash
# Starts the studio, Crafton, from the built studio folder (build/dist after `make release`).
set -euo pipefail
build=${1:-build}
studio="$build/dist/Crafton"
if [ ! -x "$studio" ]; then
  echo "run: $studio is not built; run 'make release' first" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; start it from a desktop session (or under xvfb-run)" >&2
  exit 1
fi
cd "$build/dist" && exec ./Crafton "$@"
