// Platform version numbers: id 2 (the 32-bit NT family id the game logs) and the kernel's release.
#pragma once

// id is always 2; major and minor come from the running kernel's release ("6.1.0-18" gives 6 and 1).
void sysinfo_version(int *id, int *major, int *minor);
