// Writes small stored cabinets as the starting corpus of the cabinet fuzz target: a plain one, and ones
// whose second name is unsafe, whose files share bytes or whose block header lies, so the fuzzer starts
// at the checks that guard the game folder.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

void put16(Bytes &b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(Bytes &b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

struct SeedFile {
  std::string name;
  uint32_t offset, size;
};

// One folder of stored data holding `data`, the files as given, one data block (no checksum).
Bytes stored_cabinet(const std::vector<SeedFile> &files, const std::string &data, int block_size_error = 0) {
  size_t table = 0;
  for (const SeedFile &f : files) table += 16 + f.name.size() + 1;
  uint32_t files_at = 36 + 8, data_at = uint32_t(files_at + table);
  uint32_t total = uint32_t(data_at + 8 + data.size());
  Bytes b = {'M', 'S', 'C', 'F'};
  put32(b, 0);
  put32(b, total);
  put32(b, 0);
  put32(b, files_at);
  put32(b, 0);
  b.push_back(3);
  b.push_back(1);
  put16(b, 1);                         // folders
  put16(b, unsigned(files.size()));
  put16(b, 0);                         // flags
  put16(b, 0x4D2);                     // set number
  put16(b, 0);
  put32(b, data_at);
  put16(b, 1);                         // data blocks
  put16(b, 0);                         // stored
  for (const SeedFile &f : files) {
    put32(b, f.size);
    put32(b, f.offset);
    put16(b, 0);
    put16(b, 0x5A8C);                  // 12 April 2025
    put16(b, 0x6000);                  // 12:00
    put16(b, 0x20);
    b.insert(b.end(), f.name.begin(), f.name.end());
    b.push_back(0);
  }
  put32(b, 0);
  put16(b, unsigned(data.size()));
  put16(b, unsigned(int(data.size()) + block_size_error));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cab_seeds <corpus folder>\n");
    return 2;
  }
  std::string folder = std::string(argv[1]) + "/fuzz_cab";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string data = "first file\nsecond file\n";
  struct Seed {
    const char *file;
    Bytes bytes;
  } seeds[] = {
      {"plain.cab", stored_cabinet({{"game.exe", 0, 11}, {"data.pck", 11, 12}}, data)},
      {"dotdot.cab", stored_cabinet({{"game.exe", 0, 11}, {"..", 11, 12}}, data)},
      {"folder-part.cab", stored_cabinet({{"game.exe", 0, 11}, {"..\\setup.exe", 11, 12}}, data)},
      {"absolute.cab", stored_cabinet({{"game.exe", 0, 11}, {"/tmp/x", 11, 12}}, data)},
      {"control.cab", stored_cabinet({{"game.exe", 0, 11}, {"data\x1b[2J.pck", 11, 12}}, data)},
      {"delete.cab", stored_cabinet({{"game.exe", 0, 11}, {"data\x7f.pck", 11, 12}}, data)},
      {"long-name.cab", stored_cabinet({{"game.exe", 0, 11}, {std::string(255, 'n'), 11, 12}}, data)},
      {"too-long-name.cab", stored_cabinet({{"game.exe", 0, 11}, {std::string(300, 'n'), 11, 12}}, data)},
      {"overlap.cab", stored_cabinet({{"game.exe", 0, 11}, {"data.pck", 5, 18}}, data)},
      {"block-size.cab", stored_cabinet({{"game.exe", 0, 11}, {"data.pck", 11, 12}}, data, 1)},
  };
  int written = 0;
  for (const Seed &s : seeds) {
    FILE *out = std::fopen((folder + "/" + s.file).c_str(), "wb");
    if (!out) continue;
    written += std::fwrite(s.bytes.data(), 1, s.bytes.size(), out) == s.bytes.size();
    std::fclose(out);
  }
  return written == int(sizeof seeds / sizeof seeds[0]) ? 0 : 1;
}
