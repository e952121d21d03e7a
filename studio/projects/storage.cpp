// File work under the open project: case-forgiving reads, whole writes, atomic folder swaps and tidying.
#include "studio/projects/storage.h"

#include <fcntl.h>      // renameat2 and RENAME_EXCHANGE, open without following links or waiting on pipes
#include <sys/stat.h>   // what a name is: regular file, link, pipe
#include <unistd.h>     // fsync, read, write

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;

static int store_durable = 1;
static int store_fail_after;   // tests: stop after this many steps (0 = never)
static int store_steps;

void store_set_fail_after(int steps) {
  store_fail_after = steps;
  store_steps = 0;
}

int store_step(void) {
  store_steps++;
  return store_fail_after == 0 || store_steps < store_fail_after;
}

int store_plain_name(const char *name) {
  if (!name || !*name || std::strlen(name) > 259) return 0;
  if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) return 0;
  for (const char *p = name; *p; p++)
    if (*p == '/' || *p == '\\' || (unsigned char)*p < 32 || *p == 127) return 0;
  return 1;
}

std::string store_resolve(const std::string &path) {
  char real[4096];
  if (files_resolve(path.c_str(), real, sizeof real) != 1) return std::string();
  return real;
}

// Opened without waiting on a pipe (O_NONBLOCK) and checked to be a regular file before any read.
static int open_regular(const char *path, int flags) {
  int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int store_read_all(const std::string &path, std::string &out, long limit) {
  out.clear();
  std::string real = store_resolve(path);
  if (real.empty()) return 0;
  int fd = open_regular(real.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  char block[65536];
  ssize_t n = 0;
  while ((limit < 0 || (long)out.size() < limit) && (n = read(fd, block, sizeof block)) > 0) out.append(block, (size_t)n);
  close(fd);
  if (limit >= 0 && (long)out.size() > limit) out.resize((size_t)limit);
  return n >= 0;
}

int store_write_all(const std::string &path, const void *bytes, long size) {
  int fd = open_regular(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  FILE *f = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (!f) {
    if (fd >= 0) close(fd);
    return 0;
  }
  int ok = size == 0 || std::fwrite(bytes, 1, (size_t)size, f) == (size_t)size;
  if (std::fclose(f) != 0) ok = 0;
  return ok;
}

int store_replace_file(const std::string &path, const void *bytes, long size) {
  const size_t slash = path.rfind('/');
  const std::string fresh = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + STORE_STAGING_PREFIX +
                            (slash == std::string::npos ? path : path.substr(slash + 1));
  if (!store_write_all(fresh, bytes, size) || std::rename(fresh.c_str(), path.c_str()) != 0) {
    std::remove(fresh.c_str());
    return 0;
  }
  return 1;
}

std::string store_own_file(const std::string &path, long max_bytes) {
  std::string real = store_resolve(path);
  struct stat st;
  if (real.empty() || lstat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  return max_bytes < 0 || st.st_size <= max_bytes ? real : std::string();
}

int store_is_link(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int store_copy(const std::string &from, const std::string &to) {
  std::string real = store_resolve(from);
  if (real.empty()) return 0;
  std::error_code e;
  return fs::copy_file(real, to, fs::copy_options::overwrite_existing, e) && !e;
}

void store_delete_files(const std::string &folder) {
  std::error_code e;
  for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
    std::error_code e2;
    if (!it->is_directory(e2)) fs::remove(it->path(), e2);
  }
}

void store_remove_tree(const std::string &folder) {
  std::error_code e;
  fs::remove_all(folder, e);
}

static void flush_path(const std::string &path, int directory) {
  int fd = open(path.c_str(), (directory ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void store_set_durable(int on) { store_durable = on; }

void store_flush_folder(const std::string &folder) {
  if (!store_durable) return;
  std::error_code e;
  for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
    std::error_code e2;
    if (it->is_regular_file(e2)) flush_path(it->path().string(), 0);
  }
  flush_path(folder, 1);
}

int store_is_leftover(const char *entry) {
  return !std::strncmp(entry, STORE_STAGING_PREFIX, sizeof STORE_STAGING_PREFIX - 1) ||
         !std::strncmp(entry, STORE_RETIRED_PREFIX, sizeof STORE_RETIRED_PREFIX - 1);
}

std::string store_staging_name(const std::string &parent, const std::string &folder) {
  return parent + "/" + STORE_STAGING_PREFIX + folder;
}

int store_swap_in(const std::string &parent, const std::string &staging, const std::string &folder) {
  const std::string target = parent + "/" + folder;
  std::error_code e;
  int done = 0;
  if (!fs::exists(target, e)) {
    done = std::rename(staging.c_str(), target.c_str()) == 0;
  } else if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    done = 1;   // the old project now sits under the staging name
  } else {
    // A file system without the exchange: retire the old folder first. A stop between the two renames
    // leaves the retired folder, which store_tidy puts back.
    const std::string retired = parent + "/" + STORE_RETIRED_PREFIX + folder;
    store_remove_tree(retired);
    if (std::rename(target.c_str(), retired.c_str()) == 0) {
      done = std::rename(staging.c_str(), target.c_str()) == 0;
      if (!done) std::rename(retired.c_str(), target.c_str());
      else store_remove_tree(retired);
    }
  }
  if (done) {
    if (store_durable) flush_path(parent, 1);
    store_remove_tree(staging);
  }
  return done;
}

void store_tidy(const std::string &parent) {
  std::error_code e;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(parent, e), end; !e && it != end; it.increment(e))
    if (store_is_leftover(it->path().filename().c_str())) leftovers.push_back(it->path());
  for (const fs::path &p : leftovers) {
    const std::string name = p.filename().string();
    if (!name.compare(0, sizeof STORE_RETIRED_PREFIX - 1, STORE_RETIRED_PREFIX)) {
      const std::string target = parent + "/" + name.substr(sizeof STORE_RETIRED_PREFIX - 1);
      std::error_code e2;
      if (!fs::exists(target, e2) && std::rename(p.c_str(), target.c_str()) == 0) continue;
    }
    store_remove_tree(p.string());
  }
}
