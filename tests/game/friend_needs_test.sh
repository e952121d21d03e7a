#!/usr/bin/env bash
# What the programs a friend runs need from the machine: the game links no Qt, SDL or C++ runtime, finds
# what its cabinet carries beside it, and none of them asks for a glibc symbol newer than 2.35.
# Usage: friend_needs_test.sh DIST_DIR SETUP_EXE SANITIZED
#   SANITIZED: 1 in builds with the sanitizers, where the codec library keeps the shared C++ runtime.
set -u
dist=$1
setup=$2
sanitized=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

game="$dist/game.exe"
for lib in $(needed "$game"); do
  case "$lib" in
    libQt*|libSDL*|libstdc++*|libgcc_s*|libturbojpeg*) fail "game.exe needs $lib" ;;
  esac
done
needed "$game" | grep -q '^libgtk-3\.so\.0$' || fail "game.exe does not link GTK 3"
for program in "$game" "$dist/Pixolan.dll"; do
  readelf -d "$program" | grep -E '(RUNPATH|RPATH)' | grep -q '\$ORIGIN' || fail "$(basename "$program") has no \$ORIGIN search path"
done
[ "$sanitized" = 1 ] || ! needed "$dist/Pixolan.dll" | grep -q '^libstdc++' || fail "Pixolan.dll needs libstdc++"
[ -f "$dist/libturbojpeg.so.0" ] || fail "libturbojpeg.so.0 is not beside Pixolan.dll"
if [ -f "$dist/jp.cab" ]; then
  gcab -t "$dist/jp.cab" | grep -qx 'libturbojpeg.so.0' || fail "jp.cab does not carry libturbojpeg.so.0"
fi

# glibc symbol versions, oldest first: the newest any program asks for must be at most 2.35.
for program in "$game" "$dist/Pixolan.dll" "$dist/loader.dat" "$setup" "$dist/libturbojpeg.so.0"; do
  [ -f "$program" ] || { fail "$program missing"; continue; }
  newest=$(objdump -T "$program" | grep -o 'GLIBC_2\.[0-9]*' | sort -t. -k2,2n -u | tail -1)
  minor=${newest#GLIBC_2.}
  [ -n "$minor" ] && [ "$minor" -le 35 ] || fail "$(basename "$program") needs $newest: $(objdump -T "$program" | grep "$newest" | awk '{print $NF}' | tr '\n' ' ')"
done

[ "$failures" -eq 0 ] || exit 1
echo "friend needs: all checks passed"
