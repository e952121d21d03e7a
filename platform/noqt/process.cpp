// Starting programs without a shell: run and wait, run and capture standard output, find on PATH.
#include "platform/noqt/process.h"

#include <fcntl.h>     // open /dev/null, O_CLOEXEC
#include <signal.h>    // sigaction, kill: end signals handed on to the program waited for
#include <spawn.h>     // posix_spawn with a working folder and redirections
#include <sys/stat.h>  // chmod, stat
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // pipe, read, close, access

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

// Retries waitpid while a signal interrupts it; EINTR is expected here because the end-signal
// handler is installed without SA_RESTART. A normal exit gives its code and a signal gives 128
// plus its number, so SIGTERM (15) gives 143. Any other waitpid failure or status reports
// PROCESS_NOT_STARTED.
static int process_wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return PROCESS_NOT_STARTED;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return PROCESS_NOT_STARTED;
}

// Spawns `path` itself with no PATH search, with argv holding only the path. The chdir action runs
// in the child, so the caller's folder is untouched. Returns -1 for a null or empty path or a
// failed spawn.
static pid_t process_spawn_in(const char *path, const char *cwd) {
  if (!path || !*path) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (cwd && *cwd) posix_spawn_file_actions_addchdir_np(&actions, cwd);
  char *argv[] = {const_cast<char *>(path), nullptr};
  pid_t pid;
  int err = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

// Written by the signal handler and read by the normal code, hence volatile sig_atomic_t.
static volatile sig_atomic_t end_signal;     // the first end signal that arrived
static volatile sig_atomic_t waited_child;   // the program process_run_wait waits for, or 0

// Only the first signal is recorded, but every one that arrives is forwarded to the program being
// waited for.
static void process_hand_on(int sig) {
  if (!end_signal) end_signal = sig;
  if (waited_child > 0) kill((pid_t)waited_child, sig);
}

int process_watch_end_signals(void) {
  struct sigaction action = {};
  action.sa_handler = process_hand_on;
  sigemptyset(&action.sa_mask);
  int ok = 1;
  // sa_flags stays zero (no SA_RESTART), so a blocked waitpid returns EINTR. The `&=` still
  // installs the remaining signals after a failure and yields 1 only when all three succeeded.
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) ok &= sigaction(sig, &action, nullptr) == 0;
  return ok;
}

int process_end_signal(void) { return end_signal; }

int process_run_wait(const char *path, const char *cwd) {
  pid_t pid = process_spawn_in(path, cwd);
  if (pid < 0) return PROCESS_NOT_STARTED;
  // waited_child is set before end_signal is checked. A signal arriving after this line is
  // forwarded by the handler, and one that came earlier is forwarded on the next line.
  waited_child = pid;
  if (end_signal) kill(pid, (int)end_signal);   // it came while the program was being started
  int code = process_wait(pid);
  // Cleared after reaping, so a later signal is not sent to a pid the system may reuse.
  waited_child = 0;
  return code;
}

int process_start(const char *path, const char *cwd) { return process_spawn_in(path, cwd) >= 0; }

int process_capture(const char *const argv[], const char *const extra_env[], char *out, int out_size) {
  if (!argv || !argv[0]) return PROCESS_NOT_STARTED;
  if (out && out_size > 0) out[0] = 0;
  int fds[2];
  // Both ends are close-on-exec. The dup2 copy on descriptor 1 loses that flag, so the child keeps
  // only its standard output. Closing the parent's write end (below) lets read see end of file
  // once the child ends.
  if (pipe2(fds, O_CLOEXEC) != 0) return PROCESS_NOT_STARTED;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<char *> env;
  // The extra entries come before the inherited ones; a name present in both appears twice, the
  // extra one first.
  for (int i = 0; extra_env && extra_env[i]; i++) env.push_back(const_cast<char *>(extra_env[i]));
  for (char **e = environ; *e; e++) env.push_back(*e);
  env.push_back(nullptr);
  pid_t pid;
  int err = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char *const *>(argv), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (err != 0) {
    close(fds[0]);
    return PROCESS_NOT_STARTED;
  }
  int used = 0;
  char chunk[4096];
  // Reading goes on after `out` is full, so the child never blocks on a full pipe. With out_size
  // 10, at most 9 bytes are kept.
  for (;;) {
    ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out && used < out_size - 1) {
      int take = (int)n < out_size - 1 - used ? (int)n : out_size - 1 - used;
      std::memcpy(out + used, chunk, take);
      used += take;
      out[used] = 0;
    }
  }
  close(fds[0]);
  return process_wait(pid);
}

int process_find_program(const char *name, char *out, int size) {
  const char *path = getenv("PATH");
  if (!name || !*name || !path || !out || size <= 0) return 0;
  std::string dirs(path);
  size_t pos = 0;
  // `<=` lets a trailing ':' yield one last empty part, which is skipped. A match too long for
  // `out` is passed over for the next folder.
  while (pos <= dirs.size()) {
    size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(pos, end - pos);
    pos = end + 1;
    if (dir.empty()) continue;  // an empty part would mean the working folder: never searched
    std::string full = dir + "/" + name;
    struct stat st;
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0 &&
        (int)full.size() < size) {
      std::memcpy(out, full.c_str(), full.size() + 1);
      return 1;
    }
  }
  return 0;
}

int process_make_executable(const char *path) {
  struct stat st;
  if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // Keeps the setuid, setgid and sticky bits; 0644 becomes 0755.
  mode_t mode = st.st_mode & 07777;
  if (mode & S_IRUSR) mode |= S_IXUSR;
  if (mode & S_IRGRP) mode |= S_IXGRP;
  if (mode & S_IROTH) mode |= S_IXOTH;
  return chmod(path, mode) == 0;
}
