// The game's settings files (config.ini, skin.ini, lang.ini, the game setup file) in profile-file syntax.
#pragma once

#include <cstdint>

// Paths use "/" and are relative to the program folder (the working directory at start). Every read returns
// 1 with the value, or 0 when the key is missing, empty or does not parse; the caller picks its default.
enum { SETTINGS_MAX_TEXT = 2048 };  // a value is read up to 2047 characters
int settings_read_text(const char *file, const char *section, const char *key, char *out, int size);
// The names of the section's keys as "a\0b\0\0"; the result is the list's length (0 when there are none).
// A list that does not fit is cut after the last whole name.
int settings_read_keys(const char *file, const char *section, char *out, int size);
int settings_read_int(const char *file, const char *section, const char *key, int *value);       // "%i"
int settings_read_pair(const char *file, const char *section, const char *key, int *a, int *b);  // "%i %i"
// "transparent" (any case) gives -1; otherwise "red green blue", each 0 to 255, gives red * 65536 + green * 256
// + blue.
int settings_read_colour(const char *file, const char *section, const char *key, int32_t *colour);
int settings_read_real(const char *file, const char *section, const char *key, double *value);  // "%lf"
// "true", "1", "yes", "hi" give 1; "false", "0", "no", "lo" give 0 (any case); anything else fails.
int settings_read_bool(const char *file, const char *section, const char *key, int *value);

// Writes go to the file at once; results 1 on success, 0 on failure.
int settings_write_int(const char *file, const char *section, const char *key, int value);
int settings_write_bool(const char *file, const char *section, const char *key, int value);  // "1" / "0"
int settings_write_pair(const char *file, const char *section, const char *key, int a, int b);
// Asks for the file's cached contents to be written; our writes are never held back, so there is none.
void settings_flush(const char *file);

// Parses `count` integers as the integer reads do (numbers beyond an int saturate at its limits); 1 when all
// were there.
int settings_parse_ints(const char *text, int count, int *out);
// Parses a colour value as settings_read_colour does; 1 when valid.
int settings_parse_colour(const char *text, int32_t *colour);
