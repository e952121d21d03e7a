# What deb-check.sh and friend-check.sh share: a clean Debian 12 in a folder made with debootstrap, the
# mounts and the private X server a check needs inside it, and their clean-up when the check ends.
# Source it after setting `root`, `display` and `check` (the name messages start with), then call
#   debroot_start TOOL...   root and the tools (beside debootstrap and Xvfb) or fail; the system, mounted
#   debroot_xserver         the private X server, visible inside the root folder
#   as_friend COMMAND       COMMAND as the user friend inside, on the private display (EXTRA_ENV added)
fail() { echo "$check: $*" >&2; exit 1; }

mounted=()
xvfb_pid=
stop_all() {   # ends every program still running inside the root folder (and nothing outside it)
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$(realpath "$root")" ] && kill "${p#/proc/}" 2>/dev/null
  done
  sleep 1
}
debroot_cleanup() {
  stop_all
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || true; done
}
bind() { mkdir -p "$root$1"; mount --bind "$1" "$root$1"; mounted+=("$root$1"); }

debroot_start() {
  [ "$(id -u)" = 0 ] || fail "run as root (debootstrap and chroot)"
  local tool
  for tool in debootstrap Xvfb "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
  done
  if [ ! -x "$root/usr/bin/apt-get" ]; then
    echo "$check: debootstrap bookworm into $root"
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
  fi
  trap debroot_cleanup EXIT
  bind /proc
  bind /dev
}

debroot_xserver() {
  Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 2
  bind /tmp/.X11-unix
}

as_friend() { chroot "$root" su - friend -c "export DISPLAY=$display ${EXTRA_ENV:-}; $1"; }
