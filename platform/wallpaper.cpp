// Desktop wallpaper: the backgrounds folder and the desktop's own wallpaper commands, run without a shell.
#include "platform/wallpaper.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>       // the /dev/null the commands' input comes from
#include <poll.h>
#include <spawn.h>       // commands start as argument lists, found on PATH
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

// Creates every missing folder of an absolute path that ends in "/".
static int wallpaper_make_dirs(const std::string &dir) {
  for (size_t at = 1; at < dir.size(); at++) {
    if (dir[at] != '/') continue;
    std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return 0;
  }
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int wallpaper_dir(char *out, int size) {
  const char *data = getenv("XDG_DATA_HOME");
  std::string dir;
  if (data && data[0] == '/') {
    dir = data;
  } else {
    const char *home = getenv("HOME");
    if (!home || home[0] != '/') return 0;
    dir = std::string(home) + "/.local/share";
  }
  if (dir.back() != '/') dir += '/';
  dir += "backgrounds/";
  if ((int)dir.size() >= size || !wallpaper_make_dirs(dir)) return 0;
  std::memcpy(out, dir.c_str(), dir.size() + 1);
  return (int)dir.size();
}

// Does the colon-separated desktop list name this desktop (letter case ignored)?
static bool wallpaper_names(const char *list, const char *name) {
  const size_t n = strlen(name);
  for (const char *p = list; *p;) {
    const char *end = strchr(p, ':');
    size_t len = end ? (size_t)(end - p) : strlen(p);
    if (len == n && strncasecmp(p, name, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

int wallpaper_desktop(void) {
  const char *list = getenv("XDG_CURRENT_DESKTOP");
  if (!list || !*list) list = getenv("DESKTOP_SESSION");
  if (!list || !*list) return WALLPAPER_OTHER;
  if (wallpaper_names(list, "KDE") || wallpaper_names(list, "plasma")) return WALLPAPER_KDE;
  if (wallpaper_names(list, "XFCE") || wallpaper_names(list, "xfce4")) return WALLPAPER_XFCE;
  if (wallpaper_names(list, "X-Cinnamon") || wallpaper_names(list, "Cinnamon")) return WALLPAPER_CINNAMON;
  if (wallpaper_names(list, "MATE")) return WALLPAPER_MATE;
  static const char *const gnome_family[] = {"GNOME", "Unity", "Budgie", "Pantheon", "ubuntu", "GNOME-Flashback"};
  for (const char *name : gnome_family)
    if (wallpaper_names(list, name)) return WALLPAPER_GNOME;
  return WALLPAPER_OTHER;
}

// "file://" and the path with every byte outside the unreserved set and "/" written as %XX.
static std::string wallpaper_uri(const char *path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char *p = (const unsigned char *)path; *p; p++) {
    unsigned char c = *p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || strchr("-._~/", c)) {
      uri += (char)c;
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

static long wallpaper_now_ms(void) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// Runs the command (argv[0] found on PATH), waits at most WALLPAPER_TIMEOUT_MS, and gives its exit status,
// or -1 when it could not start, was stopped or died from a signal. With `output` the command's standard
// output is collected there; otherwise it goes where ours goes.
static int wallpaper_run(const std::vector<std::string> &args, std::string *output) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  if (output && pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output) posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  pid_t pid = -1;
  int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) close(pipe_fds[1]);
  if (started != 0) {
    if (output) close(pipe_fds[0]);
    return -1;
  }

  const long deadline = wallpaper_now_ms() + WALLPAPER_TIMEOUT_MS;
  int status = 0;
  bool reaped = false, open_output = output != nullptr;
  while (!reaped) {
    long left = deadline - wallpaper_now_ms();
    if (left <= 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (output) close(pipe_fds[0]);
      return -1;
    }
    if (open_output) {
      pollfd pfd = {pipe_fds[0], POLLIN, 0};
      if (poll(&pfd, 1, (int)(left < 50 ? left : 50)) > 0) {
        char buffer[4096];
        ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
        if (got > 0)
          output->append(buffer, (size_t)got);
        else if (got == 0 || errno != EINTR)
          open_output = false;
      }
    } else {
      usleep(5000);
    }
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) reaped = true;
    else if (done < 0 && errno != EINTR) return -1;
  }
  if (output) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, (size_t)got);
    close(pipe_fds[0]);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static int wallpaper_run_ok(const std::vector<std::string> &args) { return wallpaper_run(args, nullptr) == 0; }

// Xfce keeps one picture per monitor and workspace: every "last-image" property gets the file; a desktop
// that lists none gets the first monitor's, created.
static int wallpaper_apply_xfce(const char *path) {
  std::string listing;
  if (wallpaper_run({"xfconf-query", "-c", "xfce4-desktop", "-l"}, &listing) != 0) return 0;
  int set = 0, ok = 1;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    std::string property = listing.substr(at, end - at);
    at = end + 1;
    const std::string suffix = "/last-image";
    if (property.size() > suffix.size() && property[0] == '/' &&
        property.compare(property.size() - suffix.size(), suffix.size(), suffix) == 0) {
      ok &= wallpaper_run_ok({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", path});
      set++;
    }
  }
  if (set == 0)
    ok = wallpaper_run_ok({"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/last-image",
                           "-n", "-t", "string", "-s", path});
  return ok;
}

int wallpaper_apply(const char *path) {
  // Absolute paths only: a name can then never be read as one of the command's options.
  if (!path || path[0] != '/') return 0;
  switch (wallpaper_desktop()) {
    case WALLPAPER_GNOME: {
      const std::string uri = wallpaper_uri(path);
      int ok = wallpaper_run_ok({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri});
      // The dark-style picture exists from GNOME 42 on; older versions refuse the key, which is no failure.
      if (ok) wallpaper_run({"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri}, nullptr);
      return ok;
    }
    case WALLPAPER_CINNAMON:
      return wallpaper_run_ok({"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", wallpaper_uri(path)});
    case WALLPAPER_MATE:
      return wallpaper_run_ok({"gsettings", "set", "org.mate.background", "picture-filename", path});
    case WALLPAPER_KDE:
      return wallpaper_run_ok({"plasma-apply-wallpaperimage", path});
    case WALLPAPER_XFCE:
      return wallpaper_apply_xfce(path);
    default:
      return wallpaper_run_ok({"feh", "--bg-scale", path});
  }
}
