// Platform version numbers: id 2 (the 32-bit NT family id the game logs) and the kernel's release.
#include "platform/sysinfo.h"

#include <sys/utsname.h>  // uname

#include <cstdio>

void sysinfo_version(int *id, int *major, int *minor) {
  int a = 0, b = 0;
  struct utsname u;
  if (uname(&u) == 0) sscanf(u.release, "%d.%d", &a, &b);
  if (id) *id = 2;
  if (major) *major = a;
  if (minor) *minor = b;
}
