// Registry values of the suite: strings kept in the registry file, one section per key path.
#include "platform/registry.h"

#include "platform/profile.h"

enum { REGISTRY_PATH_MAX = 4096 };

int registry_get(const char *key_path, const char *name, char *out, int size) {
  if (!out || size <= 0) return 0;
  out[0] = 0;
  char file[REGISTRY_PATH_MAX];
  if (!key_path || !name || !profile_registry_file(file, sizeof file)) return 0;
  return profile_get_string(file, key_path, name, "", out, size) > 0;
}

int registry_set(const char *key_path, const char *name, const char *value) {
  char file[REGISTRY_PATH_MAX];
  if (!key_path || !name || !value || !profile_registry_file(file, sizeof file)) return 0;
  return profile_write_string(file, key_path, name, value);
}
