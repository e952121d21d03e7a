// Support services every game module uses: counted memory, debug log, fatal errors, options, files, random numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Counted memory ----------------------------------------------------------------------------
// Allocation failures ask the eviction hook (the file cache) to drop its least recently used unlocked
// block and retry while it frees something; when nothing is left the failure is fatal.
typedef int (*io_evict_fn)(void);      // returns 1 when it freed a block, 0 when nothing was left
void io_mem_set_evict(io_evict_fn fn);  // the file cache registers itself here

void *io_mem_alloc(long size);              // 0 bytes: no block, nothing counted
void *io_mem_realloc(void *block, long size);
void io_mem_free(void *block);              // null ignored
long io_mem_size(const void *block);        // usable size of a block
char *io_mem_strdup(const char *text);      // null for null
void io_mem_reset_counters(void);           // when the main frame is created
void io_mem_done(void);                     // logs the counters and a difference
// For worker threads: counted like io_mem_alloc and io_mem_realloc, but a failure returns null and leaves
// the block as it was; eviction and the fatal error belong to the main thread. The counters and frees are
// safe from any thread.
void *io_mem_try_alloc(long size);
void *io_mem_try_realloc(void *block, long size);
extern int32_t ngetmem;
extern int32_t nfreemem;

// Tests make the platform allocation fail for the next `count` calls.
void io_mem_fail_next(int count);
// Tests make every io_mem_try_alloc and io_mem_try_realloc fail while `on` is set.
void io_mem_fail_tries(int on);

// ---- Debug log ---------------------------------------------------------------------------------
void io_debug_init(int mode);               // 0 off, 1 "application.log", 2 viewer socket, 3 silent
int io_debug_mode(void);
void io_log(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ---- Fatal errors ------------------------------------------------------------------------------
// Logs the text, shows an error box and ends the process with status 1. Never returns.
[[noreturn]] void io_fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Tests replace the box: the hook gets the formatted text; if it returns, the process exits with 1.
typedef void (*io_fatal_hook)(const char *text);
void io_fatal_set_hook(io_fatal_hook hook);

// ---- Command-line options ----------------------------------------------------------------------
void io_set_cmdline(const char *raw);       // the arguments joined by single blanks, without the program
const char *io_cmdline(void);
int io_option_text(const char *name, char *buffer, int size);   // 1 found, 0 not
int io_option_int(const char *name, int *value);                 // 1 found, 0 not
// One integer read like "%i" from the start of text (blanks skipped), saturated at the int limits; end (when
// given) points behind it. 1 when a number was there.
int io_scan_int(const char *text, const char **end, int *value);

// ---- Files and paths (paths use "/"; at most IO_MAX_PATH - 1 characters) -------------------------
enum { IO_MAX_PATH = 260 };
FILE *io_fopen(const char *path, const char *mode);   // "rb", "wb", "at"; case-insensitive fallback on reads
void io_fclose(FILE *file);                           // null ignored
int io_file_exists(const char *path);
int io_file_delete(const char *path);
int io_file_rename(const char *from, const char *to);           // replaces `to`; 1 on success
int io_dir_make(const char *path);
int io_dir_remove(const char *path);
int io_temp_file(const char *prefix, char *out, int size);       // creates the empty file; 1 on success
long io_file_length(FILE *file);
int io_read_exact(FILE *file, void *buffer, long n);             // 1 when all n bytes were read
// A regular file (never a FIFO or device, also not behind a link) of at most max_bytes, read whole into a
// zero-terminated block of io_mem_alloc; null when it is missing, of another kind, larger or unreadable.
char *io_read_data_file(const char *path, long max_bytes);
int io_copy_bytes(FILE *from, FILE *to, long n);                 // in pieces of at most 1024 bytes
void io_path_join(char *path, int size, const char *part);       // folder separator
void io_path_join_pack(char *path, int size, const char *part);  // data-pack names, always "/"
void io_str_replace(char *text, char from, char to);
void io_str_lower(char *text);
void io_strlcpy(char *dst, const char *src, int size);
// The working directory at start. One longer than IO_MAX_PATH - 1 is fatal ("io_program_dir: folder name
// too long (%s)"), as a path cut short would name another folder.
const char *io_program_dir(void);
void io_set_program_dir(const char *dir);    // null: read the working directory again at the next query
// The program folder joined with a relative name; fatal "io_program_path: path too long" when the whole
// path does not fit IO_MAX_PATH. Result: its length.
int io_program_path(const char *name, char *out, int size);

// ---- Random numbers ----------------------------------------------------------------------------
void io_rand_seed(void);                    // state = 0xABCD1234
int io_rand(int n);                         // repeatable sequence; 0 when n is 0
void io_platform_srand(uint32_t seed);      // the platform sequence starts at 1 at program start
int io_platform_rand(void);                 // 0..0x7FFF

// ---- Platform version --------------------------------------------------------------------------
void io_platform_version(int *id, int *major, int *minor);
