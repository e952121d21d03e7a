// mkpack: writes a "PCK2" data pack (header, file data, file table) from folders, list files or name=path pairs.
//
//   mkpack OUTPUT [-d FOLDER] [-l LISTFILE] [NAME=PATH] ...
//
// A folder contributes every regular file below it, named by its path relative to the folder.
// A list file holds one entry a line, "NAME PATH" (PATH relative to the list file's folder, may
// contain blanks); empty lines and lines starting with '#' are skipped. Names use '/' between
// folders and are stored byte for byte: the game looks them up case-sensitively.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;
  fs::path path;
};

// The game copies names into 260-byte path buffers; longer names could never be looked up.
constexpr size_t kMaxName = 259;

[[noreturn]] void die(const std::string &msg) {
  std::cerr << "mkpack: " << msg << "\n";
  std::exit(1);
}

void check_name(const std::string &name, const std::string &origin) {
  if (name.empty()) die("empty entry name (" + origin + ")");
  if (name.size() > kMaxName) die("entry name longer than 259 characters: " + name);
  if (name.find('\\') != std::string::npos) die("entry names use '/', not '\\': " + name);
  if (name.front() == '/' || name.back() == '/') die("entry name may not start or end with '/': " + name);
  if (name.find('\0') != std::string::npos) die("entry name holds a zero byte (" + origin + ")");
  if (name.find("//") != std::string::npos) die("entry name has an empty folder part: " + name);
}

void add_folder(std::vector<Entry> &out, const fs::path &folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) die("not a folder: " + folder.string());
  std::vector<Entry> found;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    found.push_back({fs::relative(it->path(), folder).generic_string(), it->path()});
  }
  if (ec) die("cannot list " + folder.string() + ": " + ec.message());
  // Directory order differs between file systems; sorted names make the pack reproducible.
  std::sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
  out.insert(out.end(), found.begin(), found.end());
}

void add_list(std::vector<Entry> &out, const fs::path &list) {
  std::ifstream in(list);
  if (!in) die("cannot read list file " + list.string());
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    size_t gap = line.find_first_of(" \t", start);
    size_t path_start = gap == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", gap);
    if (path_start == std::string::npos)
      die(list.string() + ":" + std::to_string(number) + ": expected NAME PATH");
    std::string path = line.substr(path_start);
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    fs::path p(path);
    if (p.is_relative()) p = list.parent_path() / p;
    out.push_back({line.substr(start, gap - start), p});
  }
}

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

uint32_t checked32(uint64_t v, const char *what) {
  if (v > 0xFFFFFFFFu) die(std::string("pack larger than 4 GB (") + what + ")");
  return uint32_t(v);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::cerr << "usage: mkpack OUTPUT [-d FOLDER] [-l LISTFILE] [NAME=PATH] ...\n";
    return 2;
  }
  fs::path output = argv[1];
  std::vector<Entry> entries;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "-d" || arg == "-l") && i + 1 < argc) {
      if (arg == "-d") add_folder(entries, argv[++i]);
      else add_list(entries, argv[++i]);
    } else if (size_t eq = arg.find('='); eq != std::string::npos && arg[0] != '-') {
      entries.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
    } else {
      die("unknown argument: " + arg);
    }
  }

  std::set<std::string> seen;
  for (const Entry &e : entries) {
    check_name(e.name, e.path.string());
    if (!seen.insert(e.name).second) die("duplicate entry name: " + e.name);
  }

  // Layout: 16-byte header, the files' data (each aligned to 4 bytes), then the table.
  std::vector<uint8_t> pack(16, 0);
  std::vector<std::pair<uint32_t, uint32_t>> placed;  // data offset, size
  for (const Entry &e : entries) {
    std::ifstream in(e.path, std::ios::binary);
    if (!in) die("cannot read " + e.path.string() + " (entry " + e.name + ")");
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) die("read error in " + e.path.string());
    while (pack.size() % 4) pack.push_back(0);
    placed.push_back({checked32(pack.size(), e.name.c_str()), checked32(data.size(), e.name.c_str())});
    pack.insert(pack.end(), data.begin(), data.end());
  }
  while (pack.size() % 4) pack.push_back(0);
  size_t table_offset = pack.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string &name = entries[i].name;
    // 12 bytes of fields, the name and its zero, padded so that the next entry stays aligned.
    size_t length = (12 + name.size() + 1 + 3) & ~size_t(3);
    size_t at = pack.size();
    pack.resize(at + length, 0);
    put32(pack, at, uint32_t(length));
    put32(pack, at + 4, placed[i].first);
    put32(pack, at + 8, placed[i].second);
    std::memcpy(&pack[at + 12], name.data(), name.size());
  }
  std::memcpy(&pack[0], "PCK2", 4);
  put32(pack, 4, checked32(table_offset, "table"));
  put32(pack, 8, checked32(pack.size() - table_offset, "table"));
  put32(pack, 12, uint32_t(entries.size()));

  // Write beside the target and rename, so a failed run never leaves a half-written pack behind.
  fs::path temp = output;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) die("cannot create " + temp.string());
    out.write(reinterpret_cast<const char *>(pack.data()), std::streamsize(pack.size()));
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      die("write error on " + temp.string());
    }
  }
  std::error_code ec;
  fs::rename(temp, output, ec);
  if (ec) die("cannot rename " + temp.string() + " to " + output.string() + ": " + ec.message());
  return 0;
}
