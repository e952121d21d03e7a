/* The oldest C library the programs a friend runs may meet is glibc 2.35. Debian 12's static libstdc++
   (std::random_device) calls arc4random, new in glibc 2.36; this definition, linked into each of those
   programs and hidden from the outside, serves that call from getrandom (glibc 2.25) instead. */
#include <stdint.h>
#include <sys/random.h>
#include <unistd.h>

__attribute__((visibility("hidden"))) uint32_t arc4random(void) {
  uint32_t value = 0;
  while (getrandom(&value, sizeof value, 0) != (ssize_t)sizeof value) {
  }
  return value;
}
