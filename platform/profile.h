// Profile (ini) files with the private-profile rules: case-insensitive names, defaults, in-place writes.
#pragma once

// Reading: sections and keys match without regard to letter case; blanks around names and values and
// one pair of matching quotes around a value are stripped; a missing or empty value gives the default
// (null counts as ""). The text is cut to size - 1; the result is the length copied. A file name from
// data falls back to a case-insensitive match on disk. A null key lists the section's keys, a null
// section the section names, as "a\0b\0\0" (the result is then the list's length without the last zero).
int profile_get_string(const char *file, const char *section, const char *key, const char *def, char *out,
                       int size);
// Decimal integer with optional sign; missing or empty gives the default, text without digits gives 0.
int profile_get_int(const char *file, const char *section, const char *key, int def);

// Writing keeps every other line of the file and their order; the section is appended when missing, the
// key is added after the last entry of its section. A value with blanks at either end is written in
// quotes so that it reads back unchanged. A null value deletes the key, a null key the whole section.
// Names or values holding a line end (or a key holding "=") are refused, as they would forge entries.
// The file is replaced as a whole (written beside it, then renamed). Result 1 on success, 0 on failure.
int profile_write_string(const char *file, const char *section, const char *key, const char *value);
int profile_write_int(const char *file, const char *section, const char *key, int value);

// The registry stand-in: "$XDG_CONFIG_HOME/Kelvane Software/registry.ini" (or ~/.config/...); the folder
// is made when missing. Sections are the key paths, e.g. "SOFTWARE\Kelvane Software\Orv Fotoplay".
int profile_registry_file(char *out, int size);   // 1 on success
