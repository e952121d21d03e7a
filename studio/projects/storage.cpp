// File work under the open project: case-forgiving reads, whole writes, atomic folder swaps and tidying.
#include "studio/projects/storage.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/diskfile.h"
#include "platform/files.h"

namespace fs = std::filesystem;

// When zero, store_flush_folder and store_swap_in skip flushing to disk.
static int store_durable = 1;
static int store_fail_after;   // tests: stop after this many steps (0 = never)
static int store_steps;

// Resets the count so that the next store_step call is step 1.
void store_set_fail_after(int steps) {
  store_fail_after = steps;
  store_steps = 0;
}

// With fail_after 3, steps 1 and 2 return 1, and step 3 and every later step return 0; with 0,
// every step returns 1.
int store_step(void) {
  store_steps++;
  return store_fail_after == 0 || store_steps < store_fail_after;
}

// Keeps the name a single entry under its parent. It rejects null, empty, over 259 bytes, "." and
// "..", any slash or backslash, and any control character.
int store_plain_name(const char *name) {
  if (!name || !*name || std::strlen(name) > 259) return 0;
  if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) return 0;
  for (const char *p = name; *p; p++)
    if (*p == '/' || *p == '\\' || (unsigned char)*p < 32 || *p == 127) return 0;
  return 1;
}

std::string store_resolve(const std::string &path) {
  char real[4096];
  // Any result other than 1 gives "", which callers treat as a missing file.
  if (files_resolve(path.c_str(), real, sizeof real) != 1) return std::string();
  return real;
}

int store_read_all(const std::string &path, std::string &out, long limit) {
  out.clear();
  std::string real = store_resolve(path);
  if (real.empty()) return 0;
  const int ok = diskfile_read_regular(real.c_str(), out, limit);
  // A negative limit means no cap. The reader's result is returned even when the text was cut.
  if (limit >= 0 && (long)out.size() > limit) out.resize((size_t)limit);
  return ok;
}

int store_write_all(const std::string &path, const void *bytes, long size) {
  FILE *f = diskfile_create_regular(path.c_str());
  if (!f) return 0;
  // A size of zero skips fwrite, so bytes may be null. A failing fclose also counts as failure,
  // because buffered data may not have reached the file.
  int ok = size == 0 || std::fwrite(bytes, 1, (size_t)size, f) == (size_t)size;
  if (std::fclose(f) != 0) ok = 0;
  return ok;
}

int store_replace_file(const std::string &path, const void *bytes, long size) {
  const size_t slash = path.rfind('/');
  // The prefix goes before the last path part, so "a/b/title.txt" is staged as "a/b/" + prefix +
  // "title.txt" in the same folder and the rename stays within one folder. On failure the staging
  // file is removed and the old file is left as it was.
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
  // A size below zero from diskfile_own_size rejects the file. A negative max_bytes means no size
  // limit.
  const long size = real.empty() ? -1 : diskfile_own_size(real.c_str());
  if (size < 0) return std::string();
  return max_bytes < 0 || size <= max_bytes ? real : std::string();
}

int store_is_link(const std::string &path) { return diskfile_is_link(path.c_str()); }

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
    // Only entries that are not folders are removed; subfolders and their contents stay.
    if (!it->is_directory(e2)) fs::remove(it->path(), e2);
  }
}

void store_remove_tree(const std::string &folder) {
  std::error_code e;
  fs::remove_all(folder, e);
}

static void flush_path(const std::string &path, int directory) { diskfile_flush(path.c_str(), directory != 0); }

void store_set_durable(int on) { store_durable = on; }

void store_flush_folder(const std::string &folder) {
  if (!store_durable) return;
  std::error_code e;
  for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
    std::error_code e2;
    if (it->is_regular_file(e2)) flush_path(it->path().string(), 0);
  }
  // The folder itself is flushed after its files, so that its entries are recorded too.
  flush_path(folder, 1);
}

int store_is_leftover(const char *entry) {
  // sizeof minus 1 gives the prefix length without its terminating zero.
  return !std::strncmp(entry, STORE_STAGING_PREFIX, sizeof STORE_STAGING_PREFIX - 1) ||
         !std::strncmp(entry, STORE_RETIRED_PREFIX, sizeof STORE_RETIRED_PREFIX - 1);
}

std::string store_staging_name(const std::string &parent, const std::string &folder) {
  return parent + "/" + STORE_STAGING_PREFIX + folder;
}

// There are three routes: a plain rename when there is no target, an atomic exchange, or retiring
// the old folder and renaming twice.
int store_swap_in(const std::string &parent, const std::string &staging, const std::string &folder) {
  const std::string target = parent + "/" + folder;
  std::error_code e;
  int done = 0;
  if (!fs::exists(target, e)) {
    done = std::rename(staging.c_str(), target.c_str()) == 0;
  } else if (diskfile_exchange(staging.c_str(), target.c_str())) {
    done = 1;   // the old project now sits under the staging name
  } else {
    // A file system without the exchange: retire the old folder first. A stop between the two renames
    // leaves the retired folder, which store_tidy puts back.
    const std::string retired = parent + "/" + STORE_RETIRED_PREFIX + folder;
    // Clears a retired folder left from an earlier swap, so that the rename into that name can
    // succeed.
    store_remove_tree(retired);
    if (std::rename(target.c_str(), retired.c_str()) == 0) {
      done = std::rename(staging.c_str(), target.c_str()) == 0;
      if (!done) std::rename(retired.c_str(), target.c_str());
      else store_remove_tree(retired);
    }
  }
  if (done) {
    if (store_durable) flush_path(parent, 1);
    // After an exchange, the staging name holds the old project, so this removes it; after a
    // rename, nothing is left under that name.
    store_remove_tree(staging);
  }
  return done;
}

// Leftovers are gathered first and acted on afterwards, so renames do not disturb the listing. A
// retired folder whose target is missing is renamed back, which restores an interrupted swap;
// every other leftover is removed.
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
