// Files and paths for the game: "/" inside the program, letter case forgiven when opening data names.
#include <cstdio>
#include <cstring>

#include "game/kernel/support.h"
#include "platform/files.h"
#include "platform/tempfile.h"

// Bytes moved per round by io_copy_bytes through its stack buffer; a copy of 2500 bytes goes as
// 1024, 1024 and 452.
enum { FILES_COPY_PIECE = 1024 };

// Cached by io_set_program_dir with "/" separators; only valid while program_dir_set is nonzero.
static char program_dir[IO_MAX_PATH];
static int program_dir_set;

// A path longer than the platform allows is refused rather than cut, so it never names another file.
static int path_fits(const char *path) { return path && strlen(path) < IO_MAX_PATH; }

// Null and over-long paths give null here without reaching the platform open.
FILE *io_fopen(const char *path, const char *mode) {
  if (!path_fits(path)) return nullptr;
  return files_open(path, mode);
}

void io_fclose(FILE *file) {
  if (file) fclose(file);
}

// An empty path counts as not existing, like a null one.
int io_file_exists(const char *path) { return path && *path && path_fits(path) && files_exists(path); }
int io_file_delete(const char *path) { return path_fits(path) && files_delete(path); }
// Both names must fit; success means std::rename returned 0.
int io_file_rename(const char *from, const char *to) {
  return path_fits(from) && path_fits(to) && std::rename(from, to) == 0;
}
int io_dir_make(const char *path) { return path_fits(path) && files_mkdir(path); }
int io_dir_remove(const char *path) { return path_fits(path) && files_rmdir(path); }

int io_temp_file(const char *prefix, char *out, int size) {
  // The platform writes the name into out; its backslashes become "/" so it matches the program's
  // other paths.
  if (!temp_file(prefix, out, size)) return 0;
  io_str_replace(out, '\\', '/');
  return 1;
}

// Measures by seeking to the end and back to the old position; -1 for a null file or when the
// first tell or the seek fails.
long io_file_length(FILE *file) {
  if (!file) return -1;
  long here = ftell(file);
  if (here < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
  long length = ftell(file);
  fseek(file, here, SEEK_SET);
  return length;
}

int io_read_exact(FILE *file, void *buffer, long n) {
  if (!file || n < 0) return 0;
  // A zero-byte read succeeds without touching buffer, so buffer may be null then.
  if (n == 0) return 1;
  return fread(buffer, 1, (size_t)n, file) == (size_t)n;
}

// Returns a terminated block from io_mem_alloc that the caller frees with io_mem_free, or null
// when opening fails (length -1 from a null file), the file is longer than max_bytes or the read
// comes up short.
char *io_read_data_file(const char *path, long max_bytes) {
  if (!path_fits(path)) return nullptr;
  FILE *f = files_open_regular(path, max_bytes);
  long length = io_file_length(f);
  // One byte more for the terminator: a 10-byte file takes 11.
  char *text = length >= 0 && length <= max_bytes ? static_cast<char *>(io_mem_alloc(length + 1)) : nullptr;
  if (text && !io_read_exact(f, text, length)) {
    io_mem_free(text);
    text = nullptr;
  }
  if (text) text[length] = 0;
  io_fclose(f);
  return text;
}

int io_copy_bytes(FILE *from, FILE *to, long n) {
  if (!from || !to || n < 0) return 0;
  char piece[FILES_COPY_PIECE];
  while (n > 0) {
    size_t len = n < FILES_COPY_PIECE ? (size_t)n : (size_t)FILES_COPY_PIECE;
    // A short read or write returns 0 at once, with the earlier pieces already written to `to`.
    if (fread(piece, 1, len, from) != len) return 0;
    if (fwrite(piece, 1, len, to) != len) return 0;
    n -= (long)len;
  }
  return 1;
}

// Appends `part` behind `sep` (when needed) and keeps the result terminated inside `size`.
static void path_append(char *path, int size, const char *part, bool any_slash) {
  if (!path || size <= 0 || !part) return;
  // Bounded by size - 1 and terminated on the next line, so an unterminated buffer is cut to fit
  // first.
  size_t len = strnlen(path, (size_t)size - 1);
  path[len] = 0;
  if (len > 0) {
    char last = path[len - 1];
    bool ends = last == '/' || (any_slash && last == '\\');
    // The "/" goes in only with room left for it and the terminator. Example: size 8, "abc" plus
    // "def" gives "abc/def" in all 8 bytes.
    if (!ends && len + 1 < (size_t)size) {
      path[len++] = '/';
      path[len] = 0;
    }
  }
  // part is cut to whatever room is left.
  io_strlcpy(path + len, part, size - (int)len);
}

// Accepts an existing backslash as separator; the pack form below accepts only "/".
void io_path_join(char *path, int size, const char *part) { path_append(path, size, part, true); }
void io_path_join_pack(char *path, int size, const char *part) { path_append(path, size, part, false); }

void io_str_replace(char *text, char from, char to) {
  for (; text && *text; text++)
    if (*text == from) *text = to;
}

void io_str_lower(char *text) {
  for (; text && *text; text++)
    if (*text >= 'A' && *text <= 'Z') *text = (char)(*text - 'A' + 'a');
}

// Copies at most size - 1 bytes and always terminates; a null src gives an empty string.
void io_strlcpy(char *dst, const char *src, int size) {
  if (!dst || size <= 0) return;
  if (!src) src = "";
  size_t len = strnlen(src, (size_t)size - 1);
  memcpy(dst, src, len);
  dst[len] = 0;
}

const char *io_program_dir(void) {
  if (!program_dir_set) {
    // Every settings path starts here: a folder that does not fit is refused, never cut to another one.
    char dir[4096];
    // Unreadable working folder is fatal, so the returned folder is never left unset.
    if (!files_current_dir(dir, sizeof dir)) io_fatal("io_program_dir: working folder not readable");
    io_set_program_dir(dir);
  }
  return program_dir;
}

void io_set_program_dir(const char *dir) {
  if (!dir) {
    program_dir_set = 0;   // read the working folder again at the next query
    return;
  }
  // Fatal rather than cut, like every path check in this file.
  if (!path_fits(dir)) io_fatal("io_program_dir: folder name too long (%s)", dir);
  io_strlcpy(program_dir, dir, sizeof program_dir);
  io_str_replace(program_dir, '\\', '/');
  program_dir_set = 1;
}

int io_program_path(const char *name, char *out, int size) {
  const char *dir = io_program_dir();
  // The "/" is added only for a non-empty dir not already ending in one: "C:/game" and "a.cfg"
  // give "C:/game/a.cfg".
  const int length = snprintf(out, (size_t)size, "%s%s%s", dir, dir[0] && dir[strlen(dir) - 1] != '/' ? "/" : "",
                              name ? name : "");
  // Truncation by size or a result over IO_MAX_PATH is fatal; otherwise the length written is
  // returned.
  if (length < 0 || length >= size || length >= IO_MAX_PATH)
    io_fatal("io_program_path: path too long (%s/%s)", dir, name ? name : "");
  return length;
}
