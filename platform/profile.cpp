// Profile (ini) files with the private-profile rules: case-insensitive names, defaults, in-place writes.
#include "platform/profile.h"

#include <fcntl.h>
#include <strings.h>   // strcasecmp
#include <sys/stat.h>  // modes of the replaced file, mkdir
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

struct ProfileText {
  std::vector<std::string> lines;  // without their line ends
  std::string eol = "\n";          // what the file uses, so added lines match the rest
};

enum LineKind { LINE_OTHER, LINE_SECTION, LINE_ENTRY };

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trim(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && is_blank(s[a])) a++;
  while (b > a && is_blank(s[b - 1])) b--;
  return s.substr(a, b - a);
}

// Splits a line into a section header or a key/value entry; comments and stray text are LINE_OTHER.
LineKind parse_line(const std::string &raw, bool first, std::string &name, std::string &value) {
  std::string line = raw;
  if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  line = trim(line);
  if (line.empty() || line[0] == ';') return LINE_OTHER;
  if (line[0] == '[') {
    size_t close = line.find(']');
    name = trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return LINE_SECTION;
  }
  size_t eq = line.find('=');
  if (eq == std::string::npos) return LINE_OTHER;
  name = trim(line.substr(0, eq));
  value = trim(line.substr(eq + 1));
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  return LINE_ENTRY;
}

bool same_name(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// 1 loaded, 0 no such file (text stays empty), -1 the file exists but cannot be read.
// Only a regular file of at most FILES_DATA_MAX_BYTES is read: a FIFO would hang the reader and a huge
// file exhaust it (a setup or project file arrives by mail; a real one is a few KB).
int load(const char *path, ProfileText &text) {
  struct stat st;
  if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  FILE *f = files_open_regular(path, FILES_DATA_MAX_BYTES);
  if (!f) return -1;
  std::string all;
  char buf[8192];
  size_t n;
  while (all.size() <= FILES_DATA_MAX_BYTES && (n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  if (all.size() > FILES_DATA_MAX_BYTES) {   // grown since it was measured
    fclose(f);
    return -1;
  }
  bool bad = ferror(f);
  fclose(f);
  if (bad) return -1;
  size_t pos = 0;
  bool first_eol = true;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(pos, end - pos);
    if (end < all.size() && first_eol) {
      text.eol = (!line.empty() && line.back() == '\r') ? "\r\n" : "\n";
      first_eol = false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text.lines.push_back(line);
    pos = end + 1;
  }
  return 1;
}

// The file's real name: an existing file found without regard to case, through a link to its target.
bool real_name(const char *file, std::string &out) {
  if (!file || !*file) return false;
  char resolved[4096];
  if (files_resolve(file, resolved, sizeof resolved) < 0) return false;
  out = resolved;
  char target[PATH_MAX];
  struct stat st;
  if (lstat(resolved, &st) == 0 && S_ISLNK(st.st_mode) && realpath(resolved, target)) out = target;
  return true;
}

// Written beside the file and renamed over it, so a failed write never leaves half a file.
bool save(const std::string &path, const ProfileText &text) {
  std::string all;
  for (const std::string &line : text.lines) all += line + text.eol;
  struct stat st;
  mode_t mode;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string tmp = path + ".XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back(0);
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    // A folder we may not create files in, while the file itself is writable: write in place. A full disk
    // is no such case: writing in place would empty the file and then fail.
    if (errno != EACCES && errno != EPERM) return false;
    FILE *f = fopen(path.c_str(), "wbe");
    if (!f) return false;
    bool ok = fwrite(all.data(), 1, all.size(), f) == all.size();
    return (fclose(f) == 0) && ok;
  }
  size_t done = 0;
  while (done < all.size()) {
    ssize_t w = write(fd, all.data() + done, all.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += (size_t)w;
  }
  bool ok = done == all.size();
  fchmod(fd, mode);
  if (close(fd) != 0) ok = false;
  if (ok && rename(name.data(), path.c_str()) == 0) return true;
  unlink(name.data());
  return false;
}

bool has_line_end(const char *s) { return s && (strchr(s, '\n') || strchr(s, '\r')); }

int copy_out(const std::string &value, char *out, int size) {
  size_t len = value.size();
  if (len > (size_t)size - 1) len = (size_t)size - 1;
  memcpy(out, value.data(), len);
  out[len] = 0;
  return (int)len;
}

// Names as a list "a\0b\0\0" (sections when section is null, else the keys of that section).
int copy_list(const std::vector<std::string> &names, char *out, int size) {
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  int pos = 0;
  for (const std::string &n : names) {
    if (pos + (int)n.size() + 2 > size) break;
    memcpy(out + pos, n.c_str(), n.size() + 1);
    pos += (int)n.size() + 1;
  }
  out[pos] = 0;
  if (pos == 0) out[1] = 0;
  return pos;
}

}  // namespace

int profile_get_string(const char *file, const char *section, const char *key, const char *def, char *out,
                       int size) {
  if (!out || size <= 0) return 0;
  ProfileText text;
  std::string path;
  if (real_name(file, path)) load(path.c_str(), text);
  std::string name, value;
  std::vector<std::string> list;
  bool inside = false, found = false;
  for (size_t i = 0; i < text.lines.size() && !found; i++) {
    LineKind kind = parse_line(text.lines[i], i == 0, name, value);
    if (kind == LINE_SECTION) {
      if (!section) list.push_back(name);
      else if (inside) break;  // only the first section of that name counts
      else inside = same_name(name, section);
    } else if (kind == LINE_ENTRY && inside) {
      if (!key) list.push_back(name);
      else if (same_name(name, key)) found = true;
    }
  }
  if (!section || !key) return copy_list(list, out, size);
  if (!found || value.empty()) value = def ? def : "";
  return copy_out(value, out, size);
}

int profile_get_int(const char *file, const char *section, const char *key, int def) {
  if (!section || !key) return def;
  char text[64];
  if (profile_get_string(file, section, key, "", text, sizeof text) == 0) return def;
  const char *p = text;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  return (int)v;
}

static bool blank_ended(const char *name) {
  size_t n = strlen(name);
  return n > 0 && (is_blank(name[0]) || is_blank(name[n - 1]));
}

int profile_write_string(const char *file, const char *section, const char *key, const char *value) {
  if (!section || !*section || strchr(section, ']') || has_line_end(section) || blank_ended(section)) return 0;
  // A key or value that could end its line or start another entry would change other entries of the file.
  // Names are read back without their surrounding blanks, so a name with such blanks could never be found.
  if (key && (!*key || strchr(key, '=') || has_line_end(key) || key[0] == '[' || key[0] == ';' || blank_ended(key)))
    return 0;
  if (has_line_end(value)) return 0;
  std::string path;
  if (!real_name(file, path)) return 0;
  ProfileText text;
  if (load(path.c_str(), text) < 0) return 0;

  std::string stored;
  if (value) {
    stored = value;
    bool blank_ends = !stored.empty() && (is_blank(stored.front()) || is_blank(stored.back()));
    bool quoted = stored.size() >= 2 && (stored[0] == '"' || stored[0] == '\'') && stored.back() == stored[0];
    if (blank_ends || quoted) stored = "\"" + stored + "\"";
  }

  // Where the section starts, where its last entry is and where the next section begins.
  long head = -1, last_entry = -1, key_line = -1;
  size_t end = text.lines.size();
  std::string name, val;
  for (size_t i = 0; i < text.lines.size(); i++) {
    LineKind kind = parse_line(text.lines[i], i == 0, name, val);
    if (kind == LINE_SECTION) {
      if (head >= 0) {
        end = i;
        break;
      }
      if (same_name(name, section)) head = last_entry = (long)i;
    } else if (head >= 0 && kind != LINE_OTHER) {
      last_entry = (long)i;
      if (key && key_line < 0 && same_name(name, key)) key_line = (long)i;
    } else if (head >= 0 && !trim(text.lines[i]).empty()) {
      last_entry = (long)i;  // comments stay with their section
    }
  }

  if (!key) {
    if (head < 0) return 1;
    text.lines.erase(text.lines.begin() + head, text.lines.begin() + (long)end);
  } else if (!value) {
    if (key_line < 0) return 1;
    text.lines.erase(text.lines.begin() + key_line);
  } else if (key_line >= 0) {
    std::string old_name, old_value;
    parse_line(text.lines[key_line], key_line == 0, old_name, old_value);
    text.lines[key_line] = old_name + "=" + stored;
  } else if (head >= 0) {
    text.lines.insert(text.lines.begin() + last_entry + 1, std::string(key) + "=" + stored);
  } else {
    text.lines.push_back("[" + std::string(section) + "]");
    text.lines.push_back(std::string(key) + "=" + stored);
  }
  return save(path, text) ? 1 : 0;
}

int profile_write_int(const char *file, const char *section, const char *key, int value) {
  char text[16];
  snprintf(text, sizeof text, "%d", value);
  return profile_write_string(file, section, key, text);
}

int profile_registry_file(char *out, int size) {
  std::string base;
  const char *config = getenv("XDG_CONFIG_HOME");
  if (config && *config) {
    base = config;
  } else {
    const char *home = getenv("HOME");
    if (!home || !*home) return 0;
    base = std::string(home) + "/.config";
  }
  mkdir(base.c_str(), 0700);
  std::string folder = base + "/Kelvane Software";
  mkdir(folder.c_str(), 0700);
  std::string path = folder + "/registry.ini";
  if (!out || (int)path.size() >= size) return 0;
  memcpy(out, path.c_str(), path.size() + 1);
  return 1;
}
