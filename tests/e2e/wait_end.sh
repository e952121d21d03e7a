# Sourced by the end-to-end scripts: wait_end PID [SECONDS] waits for a started program to end (20 s by
# default) and sets rc to its exit code, or to "running" when it is still there.
# Every wait of the end-to-end scripts ends as soon as its event comes; its bound is WAIT_SCALE times the
# seconds it names, so that a loaded machine only makes a run slower, never fail it.
WAIT_SCALE=${WAIT_SCALE:-6}

wait_end() {
  rc=running
  local tenths=$(( ${2:-20} * 10 * WAIT_SCALE ))
  for _ in $(seq "$tenths"); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      rc=$?
      return
    fi
    sleep 0.1
  done
}
