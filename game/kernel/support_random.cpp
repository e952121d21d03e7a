// Random numbers (the repeatable game sequence and the platform sequence) and the platform version.
#include "game/kernel/support.h"
#include "platform/sysinfo.h"

static uint32_t rand_state;
static uint32_t platform_rand_state = 1;
static int version_read;
static int version_id, version_major, version_minor;

// A fixed seed, so every game replays the same sequence from here.
void io_rand_seed(void) { rand_state = 0xABCD1234u; }

int io_rand(int n) {
  if (n <= 0) return 0;
  // Linear congruential step; only the upper 16 bits are used, then reduced to 0..n-1.
  rand_state = rand_state * 1103515245u + 12345u;
  return (int)((rand_state >> 16) % (uint32_t)n);
}

void io_platform_srand(uint32_t seed) { platform_rand_state = seed; }

int io_platform_rand(void) {
  // Results stay in 0..32767; the state starts at 1 until io_platform_srand sets it.
  platform_rand_state = platform_rand_state * 214013u + 2531011u;
  return (int)((platform_rand_state >> 16) & 0x7FFF);
}

void io_platform_version(int *id, int *major, int *minor) {
  // The platform is asked once and the answers are cached.
  if (!version_read) {
    sysinfo_version(&version_id, &version_major, &version_minor);
    version_read = 1;
  }
  if (id) *id = version_id;
  if (major) *major = version_major;
  if (minor) *minor = version_minor;
}
