// Fuzz target: the profile (ini) reader and writer and the game setup reader over one fuzzed "gsetup.ini".
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/kernel/support.h"
#include "game/puzzle/gsetup.h"
#include "platform/profile.h"
#include "shared/curves_table.h"
#include "shared/gsetup_keys.h"

namespace {

// Bounds on the work per input: every profile call reads the whole file again.
enum { MAX_SECTIONS = 8, MAX_KEYS = 8, LIST_SIZE = 4096, VALUE_SIZE = 2048 };

std::string folder;   // the fuzzed game folder, made once per process
std::string ini;      // folder + "/gsetup.ini"

// The setup file comes by e-mail: no input may end the game with a fatal error.
void fatal_is_finding(const char *text) {
  std::fprintf(stderr, "fatal error on a fuzzed setup: %s\n", text);
  std::abort();
}

void check(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "settings fuzz: %s\n", what);
  std::abort();
}

bool same_name(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

// A folder of its own beside a unique temporary name, so the game's case-forgiving opens see only our file.
void setup_folder() {
  char unique[IO_MAX_PATH];
  if (!io_temp_file("fzs", unique, sizeof unique)) std::abort();
  folder = std::string(unique) + ".d";
  std::filesystem::create_directory(folder);
  ini = folder + "/" + GSETUP_FILE;
  static std::string unique_file = unique;
  io_set_program_dir(folder.c_str());
  io_fatal_set_hook(fatal_is_finding);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::remove(unique_file, ignored);
  });
}

void write_input(const uint8_t *data, size_t size) {
  FILE *f = std::fopen(ini.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// A name list "a\0b\0\0" as the reader returns it; the result must stay inside the buffer.
std::vector<std::string> read_list(const char *section, int size) {
  std::vector<char> out((size_t)size, '\x55');
  int n = profile_get_string(ini.c_str(), section, nullptr, "", out.data(), size);
  check(n >= 0 && n < size, "list length outside the buffer");
  check(out[(size_t)n] == 0 && (n == 0 || out[(size_t)n - 1] == 0), "list without its closing zeros");
  std::vector<std::string> names;
  for (int pos = 0; pos < n;) {
    names.emplace_back(out.data() + pos);
    pos += (int)names.back().size() + 1;
  }
  return names;
}

// One value with a full and a tiny buffer: both zero-terminated, the short one a prefix of the long one.
// (A zero byte inside a value counts in the length the reader returns, so the length is only a bound.)
std::string read_value(const char *section, const char *key, int tiny) {
  std::vector<char> full(VALUE_SIZE), small((size_t)tiny);
  int n = profile_get_string(ini.c_str(), section, key, "dflt", full.data(), VALUE_SIZE);
  check(n >= 0 && n < VALUE_SIZE && full[(size_t)n] == 0 && (size_t)n >= std::strlen(full.data()),
        "value length wrong");
  int m = profile_get_string(ini.c_str(), section, key, "dflt", small.data(), tiny);
  check(m >= 0 && m < tiny && small[(size_t)m] == 0 && (size_t)m >= std::strlen(small.data()),
        "cut value length wrong");
  check(std::strncmp(full.data(), small.data(), (size_t)m) == 0, "cut value is not a prefix");
  profile_get_int(ini.c_str(), section, key, -7);
  return full.data();
}

// A media path from the setup is empty or names a file lying directly in the game folder.
void check_media(const char *path, const char *what) {
  size_t len = std::strlen(path);
  check(len < IO_MAX_PATH, what);
  if (!len) return;
  check(std::strncmp(path, folder.c_str(), folder.size()) == 0 && path[folder.size()] == '/', what);
  const char *name = path + folder.size() + 1;
  check(*name && !std::strchr(name, '/') && std::strcmp(name, ".") && std::strcmp(name, ".."), what);
}

void read_setup() {
  if (!gsetup_read()) return;
  const GameSetup *s = gsetup_get();
  check(std::strlen(s->name) < sizeof s->name, "name not terminated");
  check_media(s->image, "image path leaves the game folder");
  check_media(s->bckgmusic, "bckgmusic path leaves the game folder");
  check_media(s->finalmusic, "finalmusic path leaves the game folder");
  check(s->finaltext != nullptr, "finaltext is null");
  check((s->jp_rotate | 1) == 1 && (s->showtimecompletion | 1) == 1, "flag outside 0 and 1");
  check(s->jp_curve >= 0 && s->jp_curve < CURVE_COUNT && s->jp_diff >= 0, "setup value outside its range");
  gsetup_release();
}

bool blank_ends(const std::string &name) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  return !name.empty() && (blank(name.front()) || blank(name.back()));
}

// A written value reads back unchanged, and a different entry read before the write keeps its value.
// Names with blanks at either end are left out: the writer stores them as given while the reader strips
// the blanks of the file's names, so such a key is written but never found again.
void write_and_reread(const std::string &section, const std::string &key, const std::string &value,
                      const std::string &other_section, const std::string &other_key) {
  if (blank_ends(section) || blank_ends(key)) return;
  bool other_differs = !same_name(section, other_section) || !same_name(key, other_key);
  std::string other_before = read_value(other_section.c_str(), other_key.c_str(), 3);
  if (!profile_write_string(ini.c_str(), section.c_str(), key.c_str(), value.c_str())) return;
  std::string back = read_value(section.c_str(), key.c_str(), 2);
  if (back != value)
    std::fprintf(stderr, "[%s] %s = \"%s\" reads back as \"%s\"\n", section.c_str(), key.c_str(), value.c_str(),
                 back.c_str());
  check(back == value, "written value reads back changed");
  if (!other_differs) return;
  std::string other_after = read_value(other_section.c_str(), other_key.c_str(), 3);
  if (other_after != other_before)
    std::fprintf(stderr, "writing [%s] %s changed [%s] %s from \"%s\" to \"%s\"\n", section.c_str(), key.c_str(),
                 other_section.c_str(), other_key.c_str(), other_before.c_str(), other_after.c_str());
  check(other_after == other_before, "write changed another entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (folder.empty()) setup_folder();
  write_input(data, size);

  read_setup();

  // Buffer sizes and the written value come from the input's last bytes, so the fuzzer steers them.
  uint8_t knob = size ? data[size - 1] : 0;
  int list_size = knob & 1 ? 1 + (knob >> 1) % 24 : LIST_SIZE;
  int tiny = 1 + (knob >> 4);
  read_list(nullptr, list_size);
  std::vector<std::string> sections = read_list(nullptr, LIST_SIZE);
  if (sections.size() > MAX_SECTIONS) sections.resize(MAX_SECTIONS);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string &section : sections) {
    read_list(section.c_str(), list_size);
    std::vector<std::string> keys = read_list(section.c_str(), LIST_SIZE);
    for (size_t k = 0; k < keys.size() && k < MAX_KEYS; k++) {
      read_value(section.c_str(), keys[k].c_str(), tiny);
      entries.emplace_back(section, keys[k]);
    }
  }

  std::string value;
  for (size_t i = size > 16 ? size - 16 : 0; i + 1 < size; i++)
    value += data[i] == '\n' || data[i] == '\r' || data[i] == 0 ? 'v' : (char)data[i];
  if (value.empty()) value = "1";
  entries.emplace_back(GSETUP_SECTION, GSETUP_KEY_TYPE);
  entries.emplace_back("NewSection", "newkey");
  const auto &target = entries[knob % entries.size()];
  const auto &other = entries[(knob / 7u) % entries.size()];
  write_and_reread(target.first, target.second, value, other.first, other.second);
  return 0;
}
