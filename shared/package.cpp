// Game package format: the launcher image, the package marker, then named file entries (writer and reader).
#include "shared/package.h"

#include <cstring>

// The marker's pattern and numbers; volatile so that no compiler folds the formatted text into the binary.
static const char marker_pattern[] = "COUPLER<%i-%i>";
static volatile int marker_first = 3141592;
static volatile int marker_second = 103672536;

void package_marker(char out[PACKAGE_MARKER_LEN + 1]) {
  std::snprintf(out, PACKAGE_MARKER_LEN + 1, marker_pattern, (int)marker_first, (int)marker_second);
}

static bool write_u32(std::FILE *f, uint32_t v) {
  unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                        (unsigned char)(v >> 24)};
  return std::fwrite(b, 1, 4, f) == 4;
}

static bool read_u32(std::FILE *f, uint32_t *v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  *v = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
  return true;
}

// Copies exactly `size` bytes in chunks; false at the first short read or write.
static bool copy_bytes(std::FILE *from, std::FILE *to, uint64_t size) {
  char chunk[PACKAGE_CHUNK];
  while (size > 0) {
    size_t step = size < sizeof chunk ? (size_t)size : sizeof chunk;
    size_t got = std::fread(chunk, 1, step, from);
    if (got > 0 && std::fwrite(chunk, 1, got, to) != got) return false;
    if (got != step) return false;
    size -= step;
  }
  return true;
}

bool package_copy_raw(std::FILE *package, const char *path) {
  std::FILE *src = std::fopen(path, "rb");
  if (!src) return false;
  char chunk[PACKAGE_CHUNK];
  bool ok = true;
  size_t got;
  while (ok && (got = std::fread(chunk, 1, sizeof chunk, src)) > 0)
    ok = std::fwrite(chunk, 1, got, package) == got;
  if (std::ferror(src)) ok = false;
  std::fclose(src);
  return ok;
}

bool package_write_marker(std::FILE *package) {
  char marker[PACKAGE_MARKER_LEN + 1];
  package_marker(marker);
  return std::fwrite(marker, 1, PACKAGE_MARKER_LEN, package) == PACKAGE_MARKER_LEN;
}

// Base name and extension of a path: drive and folders (either separator) are dropped.
static const char *base_name(const char *path) {
  const char *base = path;
  if (path[0] && path[1] == ':') base = path + 2;
  for (const char *p = base; *p; p++)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

bool package_add_file(std::FILE *package, const char *source_path, const char *entry_name) {
  std::FILE *src = std::fopen(source_path, "rb");
  if (!src) return false;
  const char *name = base_name(entry_name ? entry_name : source_path);
  size_t name_len = std::strlen(name);
  // A name the reader would refuse, or a size that does not fit the signed 32-bit field, would end the
  // reader's sequence at this entry and lose every later one: such an entry is not started at all.
  long size = -1;
  if (std::fseek(src, 0, SEEK_END) == 0) size = std::ftell(src);
  bool ok = name_len > 0 && name_len <= PACKAGE_NAME_MAX && size >= 0 && size <= 0x7FFFFFFFL &&
            std::fseek(src, 0, SEEK_SET) == 0;
  ok = ok && write_u32(package, PACKAGE_ENTRY_MAGIC);
  ok = ok && write_u32(package, (uint32_t)name_len);
  ok = ok && std::fwrite(name, 1, name_len, package) == name_len;
  ok = ok && write_u32(package, (uint32_t)size);
  ok = ok && copy_bytes(src, package, (uint64_t)size);
  std::fclose(src);
  return ok;
}

bool package_find_marker(std::FILE *package) {
  char marker[PACKAGE_MARKER_LEN + 1];
  package_marker(marker);
  std::rewind(package);
  // Read in blocks rather than a byte per call: the launcher's own code lies before the marker, so the
  // search crosses over a megabyte at every start.
  unsigned char block[16384];
  long block_offset = 0;
  int matched = 0;
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, package)) > 0) {
    for (size_t i = 0; i < got; i++) {
      if (matched == 0) {   // nothing under way: straight to the next byte that can start the marker
        const void *start = std::memchr(block + i, (unsigned char)marker[0], got - i);
        if (!start) break;
        i = (size_t)(static_cast<const unsigned char *>(start) - block);
      }
      const unsigned char c = block[i];
      if (c != (unsigned char)marker[matched]) matched = 0;  // the byte may still start a new match
      if (c == (unsigned char)marker[matched] && ++matched == PACKAGE_MARKER_LEN)
        return std::fseek(package, block_offset + (long)i + 1, SEEK_SET) == 0;
    }
    block_offset += (long)got;
  }
  return false;
}

bool package_name_is_plain(const char *name) {
  if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char *p = name; *p; p++)   // line ends, escape sequences and DEL would mislead whoever lists it
    if ((unsigned char)*p < 0x20 || *p == 0x7F) return false;
  return std::strpbrk(name, "/\\") == nullptr;
}

bool package_read_entry_header(std::FILE *package, char name[PACKAGE_NAME_MAX + 1], uint32_t *size) {
  name[0] = 0;
  uint32_t magic, name_len;
  if (!read_u32(package, &magic) || magic != PACKAGE_ENTRY_MAGIC) return false;
  if (!read_u32(package, &name_len) || name_len == 0 || name_len > PACKAGE_NAME_MAX) return false;
  if (std::fread(name, 1, name_len, package) != name_len) {
    name[0] = 0;
    return false;
  }
  name[name_len] = 0;
  // Packages arrive by mail: a name must stay a plain file in the folder it is unpacked into.
  if (std::strlen(name) != name_len || !package_name_is_plain(name)) {
    name[0] = 0;
    return false;
  }
  return read_u32(package, size);
}

bool package_copy_entry(std::FILE *package, const char *dest_path, uint32_t size) {
  std::FILE *dest = std::fopen(dest_path, "wb");
  if (!dest) return false;
  bool ok = copy_bytes(package, dest, size);
  if (std::fclose(dest) != 0) ok = false;
  return ok;
}

bool package_skip_entry(std::FILE *package, uint32_t size) {
  return std::fseek(package, (long)size, SEEK_CUR) == 0;
}

void package_lower_name(char *name) {
  for (; *name; name++)
    if (*name >= 'A' && *name <= 'Z') *name = (char)(*name - 'A' + 'a');
}

bool package_is_cabinet_name(const char *lowered_name) {
  return std::strstr(lowered_name, ".cab") != nullptr;
}
