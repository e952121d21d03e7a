#!/usr/bin/env bash
# Runs the device scene of each backend and compares the two buffers byte for byte.
# Usage: surface_backends_test.sh QT_SCENE GTK_SCENE WORK_FOLDER
set -u
"$1" "$3/scene_qt.raw" || { echo "the Qt scene ended with $?"; exit 1; }
"$2" "$3/scene_gtk.raw" || { echo "the GTK scene ended with $?"; exit 1; }
cmp "$3/scene_qt.raw" "$3/scene_gtk.raw" || { echo "the backends drew different bytes"; exit 1; }
echo "both backends drew the same $(stat -c %s "$3/scene_qt.raw") bytes"
