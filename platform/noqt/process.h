// Starting programs without a shell: run and wait, run and capture standard output, find on PATH.
#pragma once

// Result of process_run_wait when the program could not be started at all.
enum { PROCESS_NOT_STARTED = -1 };

// Starts the program at `path` with no arguments (argv[0] is the path) in folder `cwd`, waits until it
// ends and reaps it. Result: its exit code, 128 + signal when a signal ended it, or PROCESS_NOT_STARTED.
int process_run_wait(const char *path, const char *cwd);

// From here on SIGTERM, SIGHUP and SIGINT no longer end the caller where it stands: the program
// process_run_wait is waiting for gets the same signal (so it ends, and the wait with it), and
// process_end_signal reports the first one, for the caller to clean up and end. 1 when installed.
int process_watch_end_signals(void);
int process_end_signal(void);   // 0 while none arrived

// Starts the program at `path` in folder `cwd` and does not wait for it (it outlives the caller, whose end
// hands it to the system). 1 when it was started.
int process_start(const char *path, const char *cwd);

// Starts argv[0] (searched on PATH when it holds no "/") with the given argument list and the caller's
// environment plus `extra_env` ("NAME=value" entries, null-terminated; may be null), standard output
// into `out` (cut to out_size - 1 and terminated; the rest is read and dropped), standard input from
// /dev/null. Waits and reaps it. Result: the exit code as above, or PROCESS_NOT_STARTED.
int process_capture(const char *const argv[], const char *const extra_env[], char *out, int out_size);

// Full path of the first executable `name` on PATH; 1 when found.
int process_find_program(const char *name, char *out, int size);

// Adds execute permission wherever the file has read permission (programs taken out of a cabinet).
int process_make_executable(const char *path);  // 1 on success
