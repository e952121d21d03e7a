// Writes hostile JPEG files: a few hundred bytes whose frame header claims a picture of 16000 x 16000,
// arithmetic-coded (so no Huffman code length bounds the data) in YCbCr and in CMYK.
// Usage: jpeggen <folder>; prints the files it wrote.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

void put16(Bytes &out, unsigned v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// A marker segment: marker, 16-bit length (itself included), body.
void segment(Bytes &out, uint8_t marker, const Bytes &body) {
  out.push_back(0xFF);
  out.push_back(marker);
  put16(out, unsigned(body.size()) + 2);
  out.insert(out.end(), body.begin(), body.end());
}

// SOI, one flat quantisation table, an arithmetic-coded sequential frame (SOF9) of `components`
// components at full resolution, one scan over all of them, `data_bytes` of entropy-coded data and EOI.
Bytes hostile_jpeg(int width, int height, int components, size_t data_bytes) {
  Bytes out = {0xFF, 0xD8};
  Bytes table = {0x00};
  table.resize(65, 1);
  segment(out, 0xDB, table);
  Bytes frame = {8};
  put16(frame, unsigned(height));
  put16(frame, unsigned(width));
  frame.push_back(uint8_t(components));
  for (int c = 1; c <= components; ++c) frame.insert(frame.end(), {uint8_t(c), 0x11, 0x00});
  segment(out, 0xC9, frame);
  Bytes scan = {uint8_t(components)};
  for (int c = 1; c <= components; ++c) scan.insert(scan.end(), {uint8_t(c), 0x00});
  scan.insert(scan.end(), {0x00, 0x3F, 0x00});
  segment(out, 0xDA, scan);
  uint32_t state = 0x2545F491;
  for (size_t i = 0; i < data_bytes; ++i) {
    state = state * 1664525u + 1013904223u;
    uint8_t b = uint8_t(state >> 24);
    out.push_back(b == 0xFF ? 0x7F : b);   // no marker inside the data
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

bool write(const std::string &path, const Bytes &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jpeggen <folder>\n");
    return 2;
  }
  std::string folder = argv[1];
  // 208 and 138 bytes: the sizes of the files that showed the fault.
  bool ok = write(folder + "/arithmetic-16000x16000.jpg", hostile_jpeg(16000, 16000, 3, 102)) &&
            write(folder + "/cmyk-arithmetic-16000x16000.jpg", hostile_jpeg(16000, 16000, 4, 27));
  if (!ok) std::fprintf(stderr, "jpeggen: cannot write into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
