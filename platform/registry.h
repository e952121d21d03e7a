// Registry values of the suite: strings kept in the registry file, one section per key path.
#pragma once

// Key paths as the programs name them; the registry file's sections carry these names.
#define REGISTRY_KEY_PRODUCT "SOFTWARE\\Kelvane Software\\Orv Fotoplay"
#define REGISTRY_KEY_STUDIO "SOFTWARE\\Kelvane Software\\Orv Fotoplay\\Studio"

// Reads a value into out (cut to size - 1, always terminated). 1 when it exists and is not empty,
// 0 when the file, the key or the value is missing (out then holds "").
int registry_get(const char *key_path, const char *name, char *out, int size);
// Creates the key when missing and stores the value. 1 on success, 0 on failure (callers may ignore it).
int registry_set(const char *key_path, const char *name, const char *value);
