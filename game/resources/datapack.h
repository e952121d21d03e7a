// The data pack "data.pck": resources addressed by name, resolved once to a file id, read one file at a time.
#pragma once

enum {
  DP_MAX_PACKS = 32,      // "dp_open: datapacks id full"
  DP_MAX_FILES = 512,     // "dp_get_index: fileinfos is full"
  DP_MAGIC = 0x324B4350,  // "PCK2" read as a little-endian integer
  DP_HEAD_SIZE = 16,      // magic, table offset, table size, entry count
  DP_ENTRY_FIXED = 12,    // entry length, data offset, data size; the zero-terminated name follows
};

int dp_open(const char *path);                      // 1; every failure is fatal
int dp_get_index(const char *name, int must_exist);  // file id, or -1 when missing and not must_exist
long dp_size(int id);                               // data size; allowed with or without a current file
const char *dp_name(int id);
void dp_fopen(int id);                              // makes the file current at its first byte
void dp_fseek(long position);                       // from the current file's first byte; not bounded
void dp_fread(void *buffer, long n);                // exactly n bytes or fatal
void dp_fclose(void);
void *dp_load(int id);                              // whole file in a new counted block (caller frees)
int dp_copy(int id, const char *target);            // 1 copied, 0 failed; the current file is ended
void dp_done(void);                                 // closes every pack and forgets every file id
