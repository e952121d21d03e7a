// Test helpers: data packs and IMG files written byte by byte, and fatal errors turned into exceptions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/kernel/support.h"

namespace testpack {

using bytes = std::vector<uint8_t>;

struct file {
  std::string name;
  bytes data;
  uint32_t pad = 0;          // extra bytes after the name inside the entry
};

inline void put_u32(bytes &out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back((uint8_t)(v >> (8 * i)));
}

inline void set_u32(bytes &out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) out[at + i] = (uint8_t)(v >> (8 * i));
}

inline uint32_t get_u32(const bytes &in, size_t at) {
  return (uint32_t)in[at] | (uint32_t)in[at + 1] << 8 | (uint32_t)in[at + 2] << 16 | (uint32_t)in[at + 3] << 24;
}

// Header, the files' data one after the other, then the table (the layout a pack writer would choose).
inline bytes make_pack(const std::vector<file> &files, const char *magic = "PCK2") {
  bytes out(magic, magic + 4);
  put_u32(out, 0);
  put_u32(out, 0);
  put_u32(out, (uint32_t)files.size());
  std::vector<uint32_t> offsets;
  for (const file &f : files) {
    offsets.push_back((uint32_t)out.size());
    out.insert(out.end(), f.data.begin(), f.data.end());
  }
  size_t table = out.size();
  for (size_t i = 0; i < files.size(); i++) {
    const file &f = files[i];
    put_u32(out, (uint32_t)(12 + f.name.size() + 1 + f.pad));
    put_u32(out, offsets[i]);
    put_u32(out, (uint32_t)f.data.size());
    out.insert(out.end(), f.name.begin(), f.name.end());
    out.push_back(0);
    out.insert(out.end(), f.pad, 0xEE);
  }
  set_u32(out, 4, (uint32_t)table);
  set_u32(out, 8, (uint32_t)(out.size() - table));
  return out;
}

inline bytes text(const std::string &s) { return bytes(s.begin(), s.end()); }

inline void write_file(const std::string &path, const bytes &data) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

inline bytes read_file(const std::string &path) {
  bytes out;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return out;
  int c;
  while ((c = fgetc(f)) != EOF) out.push_back((uint8_t)c);
  fclose(f);
  return out;
}

// An IMG file as the format lays it out; the pixel bytes are a running count so that moves show.
inline bytes make_img(int w, int h, int format) {
  int colour = format & 0x0F, alpha = (format >> 4) & 0x0F;
  bytes out;
  put_u32(out, 0x474D49);
  put_u32(out, (uint32_t)w);
  put_u32(out, (uint32_t)h);
  put_u32(out, (uint32_t)format);
  put_u32(out, 36);
  put_u32(out, (uint32_t)(w * colour));
  put_u32(out, alpha ? (uint32_t)(36 + w * colour * h) : 0);
  put_u32(out, (uint32_t)(w * alpha));
  put_u32(out, 0);
  for (int i = 0; i < w * h * (colour + alpha); i++) out.push_back((uint8_t)(i + 1));
  return out;
}

// The fatal function's text, thrown back to the test instead of ending the process.
struct fatal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void throwing_hook(const char *text) { throw fatal_error(text); }

template <typename F>
std::string fatal_text(F &&action) {
  try {
    action();
  } catch (const fatal_error &e) {
    return e.what();
  }
  return "(no fatal error)";
}

}  // namespace testpack
