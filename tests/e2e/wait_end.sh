# Sourced by the end-to-end scripts: wait_end PID [SECONDS] waits for a started program to end (20 s by
# default) and sets rc to its exit code, or to "running" when it is still there.
wait_end() {
  rc=running
  local tenths=$(( ${2:-20} * 10 ))
  for _ in $(seq "$tenths"); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      rc=$?
      return
    fi
    sleep 0.1
  done
}
