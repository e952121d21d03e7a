// Cabinet extraction engine: our own header test, file table, notifications and error record over
// libmspack's cabinet structures and its MSZIP, Quantum and LZX decoders.
#include "launcher/cab.h"

#include <algorithm>   // sort: file ranges in folder order
#include <cstdio>
#include <cstring>
#include <new>

#include <mspack.h>   // cabinet decompressor and its I/O abstraction

// libmspack opens each output file by name; this name stands for the handle the notification gave.
static const char output_marker[] = "<notified output>";
// libmspack hands copies of the system record to its decoders, so the record cannot lead back to the
// context: every public operation names the context at work here. One operation at a time per process.
static cab_context *active;

// Cabinet header fields (offsets into the fixed 36-byte header).
enum {
  HDR_SIZE = 36,
  HDR_CABINET_SIZE = 8,
  HDR_FILES_OFFSET = 16,
  HDR_VERSION = 24,
  HDR_FOLDERS = 26,
  HDR_FILES = 28,
  HDR_FLAGS = 30,
  HDR_SET_ID = 32,
  HDR_POSITION = 34,
  CAB_VERSION_1_3 = 0x0103,
  FLAG_PREV = 1,
  FLAG_NEXT = 2,
  FLAG_RESERVE = 4,
  FOLDER_SIZE = 8,
  FILE_SIZE = 16,
  FOLDER_FROM_PREV = 0xFFFD,
  FOLDER_TO_NEXT = 0xFFFE,
  FOLDER_PREV_AND_NEXT = 0xFFFF,
  PATH_MAX_LEN = 4096,             // a cabinet's folder and name together (the temporary folder may be deep)
  SET_MAX = 64,                    // cabinets one copy follows through a set
  BLOCK_HEADER_SIZE = 8,
  BLOCK_MAX = 32768,               // uncompressed bytes of every data block of a folder but its last
};

// One entry of the cabinet's file table as stored.
struct cab_entry {
  uint32_t size;
  uint32_t offset;
  uint16_t folder;
  uint16_t date;
  uint16_t time;
  uint16_t attributes;
  uint32_t name_at;                // offset of the terminated name in the name pool
  struct mscabd_file *decoded;     // the decoder's view of the same entry, or null when it has none
  bool name_too_long;              // its name runs past CAB_NAME_MAX: the copy ends there (error 4)
};

// The parsed structures of the cabinet being copied; blocks come from the caller's allocator.
struct cab_table {
  uint8_t header[HDR_SIZE];
  uint16_t folder_count;
  uint16_t file_count;             // entries read: up to and including one whose name is too long
  uint16_t listed_files;           // entries the decoder is shown: those before such a name
  uint16_t set_id;
  uint16_t position;
  uint8_t reserve[4];              // header reserve size (16-bit), folder and data block reserve sizes
  uint16_t *compression;           // per folder
  uint32_t *data_offset;           // per folder: its first data block
  uint16_t *block_count;           // per folder
  cab_entry *entries;
  char *names;
  uint32_t names_used;
  uint32_t names_cap;
  char prev_name[CAB_NAME_MAX], prev_disk[CAB_NAME_MAX];
  char next_name[CAB_NAME_MAX], next_disk[CAB_NAME_MAX];
  char path[PATH_MAX_LEN];         // libmspack keeps this pointer for as long as the cabinet is open
};

// libmspack gets an mspack_system whose calls all land in the context's callbacks.
struct cab_context {
  mspack_system sys;
  cab_alloc_fn alloc;
  cab_free_fn release;
  cab_open_fn open;
  cab_read_fn read;
  cab_write_fn write;
  cab_close_fn close;
  cab_seek_fn seek;
  int cpu_type;
  cab_error *error;
  mscab_decompressor *decoder;
  const char *output_name;         // the name under which libmspack opens the current output file
  int output_handle;
  bool output_failed;
  struct cab_session *session;     // the copy at work, while there is one
  uint64_t expanded;               // bytes the copies so far may expand to, counted against expand_limit
  uint64_t expand_limit;
};

// A file libmspack holds open: a callback handle, or the output handle the notification callback gave.
struct cab_stream {
  cab_context *context;
  int handle;
  bool is_output;
  int listed_files;                // for a cabinet cut short at a name too long: the file count it shows
};

static int listed_files_of(cab_context *c, const char *name);

// ---- Memory through the caller's allocator. libmspack frees without naming its system, so every block
// carries the context that allocated it.
struct block_head {
  cab_context *context;
  uint64_t pad;   // keeps the payload 16-byte aligned
};

static void *ctx_alloc(cab_context *c, size_t size) {
  if (size > 0xFFFFFFFFu - sizeof(block_head)) return nullptr;
  block_head *head = (block_head *)c->alloc((uint32_t)(size + sizeof(block_head)));
  if (!head) return nullptr;
  head->context = c;
  return head + 1;
}

static void ctx_free(void *block) {
  if (!block) return;
  block_head *head = (block_head *)block - 1;
  head->context->release(head);
}

static cab_context *context_of(mspack_system *) { return active; }

static mspack_file *sys_open(mspack_system *sys, const char *name, int mode) {
  cab_context *c = context_of(sys);
  cab_stream *s = (cab_stream *)ctx_alloc(c, sizeof(cab_stream));
  if (!s) return nullptr;
  s->context = c;
  s->is_output = false;
  s->listed_files = listed_files_of(c, name);
  if (mode == MSPACK_SYS_OPEN_WRITE && name == c->output_name) {
    s->handle = c->output_handle;
    s->is_output = true;
    return (mspack_file *)s;
  }
  // The engine only ever reads cabinets; anything else libmspack might ask for is refused.
  s->handle = mode == MSPACK_SYS_OPEN_READ ? c->open(name, CAB_O_RDONLY | CAB_O_BINARY, 0) : -1;
  if (s->handle < 0) {
    ctx_free(s);
    return nullptr;
  }
  return (mspack_file *)s;
}

static void sys_close(mspack_file *file) {
  cab_stream *s = (cab_stream *)file;
  if (!s) return;
  if (!s->is_output) s->context->close(s->handle);   // the output belongs to the notification callback
  ctx_free(s);
}

static int sys_read(mspack_file *file, void *buffer, int bytes) {
  cab_stream *s = (cab_stream *)file;
  if (!s || bytes < 0) return -1;
  long at = s->listed_files < 0 ? 0 : s->context->seek(s->handle, 0, CAB_SEEK_CUR);
  long got = s->context->read(s->handle, buffer, (uint32_t)bytes);
  if (got < 0 || got > bytes) return -1;
  // The decoder would refuse the whole cabinet for one name that is too long; it is shown the files
  // before that name, so that they are expanded and the copy ends at it as at any other failure.
  for (long k = HDR_FILES; s->listed_files >= 0 && at >= 0 && k < HDR_FILES + 2; k++)
    if (k >= at && k < at + got) ((uint8_t *)buffer)[k - at] = (uint8_t)(s->listed_files >> (8 * (k - HDR_FILES)));
  return (int)got;
}

static int sys_write(mspack_file *file, void *buffer, int bytes) {
  cab_stream *s = (cab_stream *)file;
  if (!s || bytes < 0) return -1;
  long put = s->context->write(s->handle, buffer, (uint32_t)bytes);
  if (put != bytes) {
    if (s->is_output) s->context->output_failed = true;
    return -1;
  }
  return bytes;
}

static int sys_seek(mspack_file *file, off_t offset, int mode) {
  cab_stream *s = (cab_stream *)file;
  if (!s || offset != (off_t)(long)offset) return -1;
  int origin = mode == MSPACK_SYS_SEEK_CUR ? CAB_SEEK_CUR : mode == MSPACK_SYS_SEEK_END ? CAB_SEEK_END
                                                                                         : CAB_SEEK_SET;
  return s->context->seek(s->handle, (long)offset, origin) < 0 ? -1 : 0;
}

static off_t sys_tell(mspack_file *file) {
  cab_stream *s = (cab_stream *)file;
  if (!s) return -1;
  return (off_t)s->context->seek(s->handle, 0, CAB_SEEK_CUR);
}

static void sys_message(mspack_file *, const char *, ...) {}

static void *sys_alloc(mspack_system *sys, size_t bytes) { return ctx_alloc(context_of(sys), bytes); }

static void sys_copy(void *src, void *dest, size_t bytes) { std::memmove(dest, src, bytes); }

// ---- Error record
static bool fail(cab_context *c, int code, int extra = 0) {
  if (c->error) {
    c->error->code = code;
    c->error->extra = extra;
    c->error->failed = true;
  }
  return false;
}

static int code_for_mspack(int err) {
  switch (err) {
  case MSPACK_ERR_OPEN: return CAB_ERR_CABINET_NOT_FOUND;
  case MSPACK_ERR_NOMEMORY: return CAB_ERR_NO_MEMORY;
  case MSPACK_ERR_WRITE: return CAB_ERR_TARGET_FILE;
  case MSPACK_ERR_DECRUNCH: return CAB_ERR_DECOMPRESS;
  case MSPACK_ERR_SIGNATURE: return CAB_ERR_NOT_A_CABINET;
  default: return CAB_ERR_CORRUPT;   // read, seek, data format, checksum
  }
}

static uint16_t get16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }
static uint32_t get32(const uint8_t *p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

cab_context *cab_create(cab_alloc_fn alloc, cab_free_fn release, cab_open_fn open, cab_read_fn read,
                        cab_write_fn write, cab_close_fn close, cab_seek_fn seek, int cpu_type,
                        cab_error *error) {
  void *block = alloc ? alloc(sizeof(cab_context)) : nullptr;
  if (!block) {
    if (error) *error = cab_error{CAB_ERR_NO_MEMORY, 0, true};
    return nullptr;
  }
  cab_context *c = new (block) cab_context{};
  c->expand_limit = CAB_EXPANDED_MAX;
  active = c;
  c->sys.open = sys_open;
  c->sys.close = sys_close;
  c->sys.read = sys_read;
  c->sys.write = sys_write;
  c->sys.seek = sys_seek;
  c->sys.tell = sys_tell;
  c->sys.message = sys_message;
  c->sys.alloc = sys_alloc;
  c->sys.free = ctx_free;
  c->sys.copy = sys_copy;
  c->alloc = alloc;
  c->release = release;
  c->open = open;
  c->read = read;
  c->write = write;
  c->close = close;
  c->seek = seek;
  c->cpu_type = cpu_type;
  c->error = error;
  c->output_name = output_marker;
  c->decoder = mspack_create_cab_decompressor(&c->sys);
  if (!c->decoder) {
    release(block);
    if (error) *error = cab_error{CAB_ERR_NO_MEMORY, 0, true};
    return nullptr;
  }
  // Checksums of data blocks are always verified, MSZIP errors are never papered over.
  c->decoder->set_param(c->decoder, MSCABD_PARAM_FIXMSZIP, 0);
  c->decoder->set_param(c->decoder, MSCABD_PARAM_SALVAGE, 0);
  c->decoder->set_param(c->decoder, MSCABD_PARAM_DECOMPBUF, 32768);
  return c;
}

void cab_set_expand_budget(cab_context *c, uint64_t expanded, uint64_t limit) {
  c->expanded = expanded;
  c->expand_limit = limit;
}

uint64_t cab_expanded(const cab_context *c) { return c->expanded; }

bool cab_destroy(cab_context *c) {
  if (!c) return false;
  active = c;
  mspack_destroy_cab_decompressor(c->decoder);
  cab_free_fn release = c->release;
  c->~cab_context();
  release(c);
  active = nullptr;
  return true;
}

// Reads and checks the fixed header: 0 when it is a cabinet of version 1.3, else the error code.
static int read_header(cab_context *c, int handle, uint8_t header[HDR_SIZE], int *version) {
  long got = c->read(handle, header, HDR_SIZE);
  if (got != HDR_SIZE || std::memcmp(header, "MSCF", 4) != 0) return CAB_ERR_NOT_A_CABINET;
  *version = get16(header + HDR_VERSION);
  return *version == CAB_VERSION_1_3 ? 0 : CAB_ERR_UNKNOWN_VERSION;
}

bool cab_is_cabinet(cab_context *c, int handle, cab_info *info) {
  uint8_t header[HDR_SIZE];
  int version = 0;
  int code = read_header(c, handle, header, &version);
  if (code == CAB_ERR_UNKNOWN_VERSION) return fail(c, code, version);
  if (code) return false;
  if (info) {
    uint16_t flags = get16(header + HDR_FLAGS);
    info->cabinet_size = (int32_t)get32(header + HDR_CABINET_SIZE);
    info->folders = get16(header + HDR_FOLDERS);
    info->files = get16(header + HDR_FILES);
    info->set_id = get16(header + HDR_SET_ID);
    info->position = get16(header + HDR_POSITION);
    info->has_reserve = flags & FLAG_RESERVE;
    info->has_prev = flags & FLAG_PREV;
    info->has_next = flags & FLAG_NEXT;
  }
  return true;
}

// Reads a terminated name of at most CAB_NAME_MAX bytes (terminator included) at the current position
// and leaves the position behind its terminator; false when it is cut off or too long (then `too_long`,
// when given, tells which).
static bool read_name(cab_context *c, int handle, char out[CAB_NAME_MAX], bool *too_long = nullptr) {
  long at = c->seek(handle, 0, CAB_SEEK_CUR);
  if (at < 0) return false;
  long got = c->read(handle, out, CAB_NAME_MAX);
  if (got <= 0) return false;
  const char *end = (const char *)std::memchr(out, 0, (size_t)got);
  if (!end) {
    if (too_long) *too_long = got == CAB_NAME_MAX;
    return false;
  }
  return c->seek(handle, at + (long)(end - out) + 1, CAB_SEEK_SET) >= 0;
}

static bool skip(cab_context *c, int handle, long bytes) {
  return bytes == 0 || c->seek(handle, bytes, CAB_SEEK_CUR) >= 0;
}

static void free_table(cab_table *t) {
  ctx_free(t->compression);
  ctx_free(t->data_offset);
  ctx_free(t->block_count);
  ctx_free(t->entries);
  ctx_free(t->names);
  t->compression = nullptr;
  t->data_offset = nullptr;
  t->block_count = nullptr;
  t->entries = nullptr;
  t->names = nullptr;
}

static bool add_name(cab_context *c, cab_table *t, const char *name, uint32_t *at) {
  uint32_t len = (uint32_t)std::strlen(name) + 1;
  if (t->names_used + len > t->names_cap) {
    uint32_t cap = t->names_cap ? t->names_cap * 2 : 1024;
    while (cap < t->names_used + len) cap *= 2;
    char *grown = (char *)ctx_alloc(c, cap);
    if (!grown) return false;
    if (t->names_used) std::memcpy(grown, t->names, t->names_used);
    ctx_free(t->names);
    t->names = grown;
    t->names_cap = cap;
  }
  std::memcpy(t->names + t->names_used, name, len);
  *at = t->names_used;
  t->names_used += len;
  return true;
}

// Reads header, neighbour names, folder table and file table of an open cabinet; 0 or the error code.
static int read_table(cab_context *c, int handle, cab_table *t, int *version) {
  int code = read_header(c, handle, t->header, version);
  if (code) return code;
  uint16_t flags = get16(t->header + HDR_FLAGS);
  t->folder_count = get16(t->header + HDR_FOLDERS);
  t->file_count = get16(t->header + HDR_FILES);
  t->set_id = get16(t->header + HDR_SET_ID);
  t->position = get16(t->header + HDR_POSITION);
  unsigned folder_reserve = 0;
  if (flags & FLAG_RESERVE) {
    uint8_t sizes[4];
    if (c->read(handle, sizes, 4) != 4) return CAB_ERR_CORRUPT;
    std::memcpy(t->reserve, sizes, 4);
    folder_reserve = sizes[2];
    if (!skip(c, handle, get16(sizes))) return CAB_ERR_CORRUPT;
  }
  if (flags & FLAG_PREV) {
    if (!read_name(c, handle, t->prev_name) || !read_name(c, handle, t->prev_disk)) return CAB_ERR_CORRUPT;
  }
  if (flags & FLAG_NEXT) {
    if (!read_name(c, handle, t->next_name) || !read_name(c, handle, t->next_disk)) return CAB_ERR_CORRUPT;
  }
  t->compression = (uint16_t *)ctx_alloc(c, sizeof(uint16_t) * (t->folder_count + 1u));
  t->data_offset = (uint32_t *)ctx_alloc(c, sizeof(uint32_t) * (t->folder_count + 1u));
  t->block_count = (uint16_t *)ctx_alloc(c, sizeof(uint16_t) * (t->folder_count + 1u));
  t->entries = (cab_entry *)ctx_alloc(c, sizeof(cab_entry) * (t->file_count + 1u));
  if (!t->compression || !t->data_offset || !t->block_count || !t->entries) return CAB_ERR_NO_MEMORY;
  for (unsigned i = 0; i < t->folder_count; i++) {
    uint8_t folder[FOLDER_SIZE];
    if (c->read(handle, folder, FOLDER_SIZE) != FOLDER_SIZE) return CAB_ERR_CORRUPT;
    t->data_offset[i] = get32(folder);
    t->block_count[i] = get16(folder + 4);
    t->compression[i] = get16(folder + 6);
    if (!skip(c, handle, folder_reserve)) return CAB_ERR_CORRUPT;
  }
  if (c->seek(handle, (long)get32(t->header + HDR_FILES_OFFSET), CAB_SEEK_SET) < 0) return CAB_ERR_CORRUPT;
  t->listed_files = t->file_count;
  for (unsigned i = 0; i < t->file_count; i++) {
    uint8_t file[FILE_SIZE];
    char name[CAB_NAME_MAX];
    bool too_long = false;
    if (c->read(handle, file, FILE_SIZE) != FILE_SIZE) return CAB_ERR_CORRUPT;
    if (!read_name(c, handle, name, &too_long)) {
      if (!too_long) return CAB_ERR_CORRUPT;
      // The entries behind it cannot be found: the table ends with this one, which ends the copy.
      name[0] = 0;
      t->listed_files = (uint16_t)i;
      t->file_count = (uint16_t)(i + 1);
    }
    cab_entry *e = &t->entries[i];
    e->name_too_long = too_long;
    e->size = get32(file);
    e->offset = get32(file + 4);
    e->folder = get16(file + 8);
    e->date = get16(file + 10);
    e->time = get16(file + 12);
    e->attributes = get16(file + 14);
    e->decoded = nullptr;
    if (!add_name(c, t, name, &e->name_at)) return CAB_ERR_NO_MEMORY;
  }
  return 0;
}

// The folder a file entry's bytes come from: a file continued from or into a neighbour cabinet belongs to
// the folder that spans the two. -1 for an entry that names no folder.
static int folder_of(const cab_table *t, const cab_entry *e) {
  if (e->folder < t->folder_count) return e->folder;
  if (t->folder_count == 0) return -1;
  if (e->folder == FOLDER_TO_NEXT) return t->folder_count - 1;
  if (e->folder == FOLDER_FROM_PREV || e->folder == FOLDER_PREV_AND_NEXT) return 0;
  return -1;
}

// Files of one folder in the order of their bytes, for the range checks below.
static bool by_offset(const cab_entry *a, const cab_entry *b) { return a->offset < b->offset; }

// Cabinets arrive by mail, so what a copy would write is bounded before anything is written: the files of
// a folder may not share bytes (a few kB of data could otherwise be written out again and again), and the
// bytes to expand, gaps between files included, may not pass the context's limit (CAB_EXPANDED_MAX unless
// set) over the whole copy and the copies before it.
// 0 or the error code; `expanded` carries the running total of the copy.
static int check_ranges(cab_context *c, const cab_table *t, uint64_t *expanded) {
  const cab_entry **order = (const cab_entry **)ctx_alloc(c, sizeof(cab_entry *) * (t->file_count + 1u));
  if (!order) return CAB_ERR_NO_MEMORY;
  int code = 0;
  for (int folder = 0; folder < t->folder_count && !code; folder++) {
    unsigned n = 0;
    for (unsigned i = 0; i < t->file_count; i++)
      if (folder_of(t, &t->entries[i]) == folder) order[n++] = &t->entries[i];
    std::sort(order, order + n, by_offset);
    uint64_t end = 0;
    for (unsigned i = 0; i < n && !code; i++) {
      if (order[i]->offset < end) code = CAB_ERR_CORRUPT;
      end = std::max(end, (uint64_t)order[i]->offset + order[i]->size);
    }
    *expanded += end;
    if (*expanded > c->expand_limit) code = CAB_ERR_CORRUPT;
  }
  ctx_free((void *)order);
  return code;
}

// A data block expands to at most BLOCK_MAX bytes, a stored block holds as many bytes as it expands to,
// and the folder's last file ends where its last block does. The decoders would believe a header that
// says otherwise without a word, so it is a decompression failure. Folders that span into a neighbour
// cabinet carry split blocks and are left to the decoders.
static int check_blocks(cab_context *c, int handle, const cab_table *t) {
  uint16_t flags = get16(t->header + HDR_FLAGS);
  unsigned block_reserve = t->reserve[3];
  for (unsigned folder = 0; folder < t->folder_count; folder++) {
    if ((folder == 0 && (flags & FLAG_PREV)) || (folder + 1 == t->folder_count && (flags & FLAG_NEXT))) continue;
    uint64_t last_end = 0;
    bool has_files = false;
    for (unsigned i = 0; i < t->file_count; i++)
      if (folder_of(t, &t->entries[i]) == (int)folder) {
        has_files = true;
        last_end = std::max(last_end, (uint64_t)t->entries[i].offset + t->entries[i].size);
      }
    if (!has_files) continue;
    bool whole_table = t->listed_files == t->file_count;
    bool stored = (t->compression[folder] & 0x0F) == MSCAB_COMP_NONE;
    uint64_t expanded = 0;
    long at = (long)t->data_offset[folder];
    for (unsigned b = 0; b < t->block_count[folder]; b++) {
      uint8_t header[BLOCK_HEADER_SIZE];
      if (c->seek(handle, at, CAB_SEEK_SET) < 0 || c->read(handle, header, BLOCK_HEADER_SIZE) != BLOCK_HEADER_SIZE)
        return CAB_ERR_CORRUPT;
      unsigned packed = get16(header + 4), size = get16(header + 6);
      if ((stored && packed != size) || size > BLOCK_MAX) return CAB_ERR_DECOMPRESS;
      expanded += size;
      at += BLOCK_HEADER_SIZE + (long)block_reserve + (long)packed;
    }
    // A table cut short at a name too long may lack the folder's last files.
    if (whole_table ? expanded != last_end : expanded < last_end) return CAB_ERR_DECOMPRESS;
  }
  return 0;
}

// One copy: the cabinets of the set read so far, oldest first, and libmspack's view of them.
struct cab_session {
  cab_context *c;
  cab_table *tables[SET_MAX];
  int count;
  mscabd_cabinet *head;            // libmspack's set; the later cabinets are appended to it
  mscabd_cabinet *tail;
  char folder[PATH_MAX_LEN];       // cabinet folder, which the next-cabinet notification may change
  cab_notify_fn notify;
  void *user;
  uint64_t expanded;               // bytes the cabinets read so far may expand to
};

// The file count the decoder is shown for a cabinet it opens by `name` (the path of one of the copy's
// tables), or -1 to show it as stored.
static int listed_files_of(cab_context *c, const char *name) {
  for (int k = 0; c->session && k < c->session->count; k++) {
    const cab_table *t = c->session->tables[k];
    if (name == t->path) return t->listed_files == t->file_count ? -1 : t->listed_files;
  }
  return -1;
}

// Pairs our file tables with libmspack's list of the whole set, which leaves out entries it cannot
// place in a folder and may drop the second halves of split files.
static void pair_entries(cab_session *s) {
  mscabd_file *f = s->head->files;
  for (int k = 0; k < s->count; k++) {
    cab_table *t = s->tables[k];
    for (unsigned i = 0; i < t->file_count; i++) {
      cab_entry *e = &t->entries[i];
      e->decoded = nullptr;
      if (e->name_too_long) continue;
      bool placeable = e->folder < t->folder_count || e->folder >= FOLDER_FROM_PREV;
      if (!placeable || !f) continue;
      if (f->length == e->size && std::strcmp(f->filename, t->names + e->name_at) == 0) {
        e->decoded = f;
        f = f->next;
      }
    }
  }
}

static void end_session(cab_session *s) {
  if (s->head) s->c->decoder->close(s->c->decoder, s->head);
  for (int k = 0; k < s->count; k++) {
    free_table(s->tables[k]);
    ctx_free(s->tables[k]);
  }
  s->count = 0;
  s->head = s->tail = nullptr;
}

// Reads the tables of a cabinet and opens it in libmspack; false with the error record filled.
static bool load_cabinet(cab_session *s, const char *path, cab_table **out, mscabd_cabinet **cab) {
  cab_context *c = s->c;
  if (s->count == SET_MAX) return fail(c, CAB_ERR_WRONG_CABINET);
  int handle = c->open(path, CAB_O_RDONLY | CAB_O_BINARY | CAB_O_SEQUENTIAL, 0);
  if (handle < 0) return fail(c, CAB_ERR_CABINET_NOT_FOUND);
  cab_table *t = (cab_table *)ctx_alloc(c, sizeof(cab_table));
  if (!t) {
    c->close(handle);
    return fail(c, CAB_ERR_NO_MEMORY);
  }
  std::memset(t, 0, sizeof *t);
  std::snprintf(t->path, sizeof t->path, "%s", path);
  int version = 0;
  int code = read_table(c, handle, t, &version);
  if (!code) code = check_ranges(c, t, &s->expanded);
  if (!code) code = check_blocks(c, handle, t);
  c->close(handle);
  s->tables[s->count++] = t;   // freed with the session from here on
  if (code) return fail(c, code, code == CAB_ERR_UNKNOWN_VERSION ? version : 0);
  *cab = c->decoder->open(c->decoder, t->path);
  if (!*cab) return fail(c, code_for_mspack(c->decoder->last_error(c->decoder)));
  *out = t;
  return true;
}

// Joins the next cabinet of the set, as the current one names it, to the session.
static bool follow_set(cab_session *s, cab_table *t) {
  cab_context *c = s->c;
  char path[PATH_MAX_LEN];
  if ((size_t)std::snprintf(path, sizeof path, "%s%s", s->folder, t->next_name) >= sizeof path)
    return fail(c, CAB_ERR_CABINET_NOT_FOUND);
  cab_table *next = nullptr;
  mscabd_cabinet *cab = nullptr;
  if (!load_cabinet(s, path, &next, &cab)) {
    if (cab) c->decoder->close(c->decoder, cab);
    return false;
  }
  bool ok = true;
  if (next->set_id != t->set_id || next->position != t->position + 1) ok = fail(c, CAB_ERR_WRONG_CABINET);
  else if (std::memcmp(next->reserve, t->reserve, 4) != 0) ok = fail(c, CAB_ERR_RESERVE_MISMATCH);
  else if (c->decoder->append(c->decoder, s->tail, cab) != MSPACK_ERR_OK) ok = fail(c, CAB_ERR_WRONG_CABINET);
  if (!ok) {
    c->decoder->close(c->decoder, cab);
    return false;
  }
  s->tail = cab;
  pair_entries(s);
  return true;
}

// The decoders accept these window parameters; others are a decompression failure.
static int method_check(uint16_t compression) {
  int method = compression & 0x0F;
  int window = (compression >> 8) & 0x1F;
  if (method > MSCAB_COMP_LZX) return CAB_ERR_BAD_COMPRESSION;
  if (method == MSCAB_COMP_QUANTUM && (window < 10 || window > 21)) return CAB_ERR_DECOMPRESS;
  if (method == MSCAB_COMP_LZX && (window < 15 || window > 21)) return CAB_ERR_DECOMPRESS;
  return 0;
}

// Whether the last file of table k still lacks a part: its own cabinet is the last one joined, or the
// last one joined carries a file that goes on further still.
static bool needs_next(cab_session *s, int k) {
  if (k == s->count - 1) return true;
  cab_table *last = s->tables[s->count - 1];
  for (unsigned i = 0; i < last->file_count; i++)
    if (last->entries[i].folder == FOLDER_PREV_AND_NEXT) return true;
  return false;
}

static void describe(cab_notification *note, cab_session *s, cab_table *t, const cab_entry *e) {
  std::memset(note, 0, sizeof *note);
  note->user = s->user;
  note->set_id = t->set_id;
  note->position = t->position;
  if (e) {
    note->text1 = t->names + e->name_at;
    note->date = e->date;
    note->time = e->time;
    note->attributes = e->attributes;
    note->folder = e->folder;
  }
}

// Copies one file entry of table k; false with the error record filled when the copy must end.
static bool copy_entry(cab_session *s, int k, unsigned index) {
  cab_context *c = s->c;
  cab_table *t = s->tables[k];
  cab_entry *e = &t->entries[index];
  cab_notification note;
  if (e->name_too_long) return fail(c, CAB_ERR_CORRUPT);
  describe(&note, s, t, e);
  if (e->folder == FOLDER_FROM_PREV || e->folder == FOLDER_PREV_AND_NEXT) {
    // The part in an earlier cabinet: written (or not) from there; on its own it is only reported.
    note.text2 = t->prev_name;
    note.text3 = t->prev_disk;
    return s->notify(CAB_NOTIFY_PARTIAL_FILE, &note) == -1 ? fail(c, CAB_ERR_USER_ABORT) : true;
  }
  // A file that goes on in a cabinet not joined yet: the caller is asked for each one it needs.
  while (e->folder == FOLDER_TO_NEXT && needs_next(s, k)) {
    cab_table *last = s->tables[s->count - 1];
    describe(&note, s, last, nullptr);
    note.text1 = last->next_name;
    note.text2 = last->next_disk;
    note.text3 = s->folder;
    if (s->notify(CAB_NOTIFY_NEXT_CABINET, &note) == -1) return fail(c, CAB_ERR_USER_ABORT);
    s->folder[sizeof s->folder - 1] = 0;   // the callback may have put another folder there
    if (!follow_set(s, last)) return false;
    describe(&note, s, t, e);
  }
  unsigned folder = e->folder == FOLDER_TO_NEXT ? t->folder_count - 1u : e->folder;
  if (e->folder != FOLDER_TO_NEXT && e->folder >= t->folder_count) return fail(c, CAB_ERR_CORRUPT);
  if (t->folder_count == 0 || !e->decoded) return fail(c, CAB_ERR_CORRUPT);
  int code = method_check(t->compression[folder]);
  if (code) return fail(c, code);

  note.size = (int32_t)e->size;
  long answer = s->notify(CAB_NOTIFY_COPY_FILE, &note);
  if (answer == -1) return fail(c, CAB_ERR_USER_ABORT);
  if (answer == 0) return true;   // skipped
  int handle = (int)answer;

  c->output_handle = handle;
  c->output_failed = false;
  int err = c->decoder->extract(c->decoder, e->decoded, c->output_name);
  if (err != MSPACK_ERR_OK) {
    c->close(handle);
    return fail(c, c->output_failed ? CAB_ERR_TARGET_FILE : code_for_mspack(err));
  }
  describe(&note, s, t, e);
  note.handle = handle;
  answer = s->notify(CAB_NOTIFY_CLOSE_FILE, &note);
  if (answer == -1) return fail(c, CAB_ERR_USER_ABORT);
  if (answer == 0) return fail(c, CAB_ERR_TARGET_FILE);
  return true;
}

// Reports the cabinet information of table k and goes through its file entries.
static bool copy_table(cab_session *s, int k) {
  cab_context *c = s->c;
  cab_table *t = s->tables[k];
  cab_notification note;
  describe(&note, s, t, nullptr);
  note.text1 = t->next_name;
  note.text2 = t->next_disk;
  note.text3 = s->folder;
  if (s->notify(CAB_NOTIFY_CABINET_INFO, &note) == -1) return fail(c, CAB_ERR_USER_ABORT);

  long index = 0;
  long left = t->file_count;
  while (left > 0) {
    describe(&note, s, t, nullptr);
    note.size = (int32_t)index;
    note.folder = (uint16_t)left;
    if (s->notify(CAB_NOTIFY_ENUMERATE, &note) == -1) return fail(c, CAB_ERR_USER_ABORT);
    index = note.size;
    left = note.folder;
    if (left <= 0 || index < 0 || index >= t->file_count) break;
    if (!copy_entry(s, k, (unsigned)index)) return false;
    index++;
    left--;
  }
  return true;
}

bool cab_copy(cab_context *c, const char *cabinet_name, const char *cabinet_folder, int flags,
              cab_notify_fn notify, cab_decrypt_fn decrypt, void *user) {
  if (!c || !cabinet_name || !notify) return false;
  active = c;
  if (!cabinet_folder) cabinet_folder = "";
  cab_session s = {};
  s.c = c;
  s.notify = notify;
  s.user = user;
  s.expanded = c->expanded;
  char path[PATH_MAX_LEN];
  if ((size_t)std::snprintf(s.folder, sizeof s.folder, "%s", cabinet_folder) >= sizeof s.folder ||
      (size_t)std::snprintf(path, sizeof path, "%s%s", cabinet_folder, cabinet_name) >= sizeof path)
    return fail(c, CAB_ERR_CABINET_NOT_FOUND);
  cab_table *first = nullptr;
  c->session = &s;
  if (!load_cabinet(&s, path, &first, &s.head)) {
    end_session(&s);
    c->session = nullptr;
    return false;
  }
  s.tail = s.head;
  pair_entries(&s);
  bool ok = true;
  // A cabinet joined while its predecessor is copied is gone through next.
  for (int k = 0; ok && k < s.count; k++) ok = copy_table(&s, k);
  c->expanded = s.expanded;
  end_session(&s);
  c->session = nullptr;
  return ok;
}
