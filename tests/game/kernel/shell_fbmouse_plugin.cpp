// A stand-in force-feedback plug-in for the tests: appends every call to the file named by FBMOUSE_RECORD.
#include <cstdio>
#include <cstdlib>

// Appends text to the file named by FBMOUSE_RECORD and does nothing when the variable is unset or
// the file won't open; opening and closing on every call means each call's text is on disk before
// the next one runs.
static void record(const char *text) {
  const char *path = getenv("FBMOUSE_RECORD");
  if (!path) return;
  FILE *file = fopen(path, "a");
  if (!file) return;
  fputs(text, file);
  fclose(file);
}

extern "C" {
#ifndef FBMOUSE_WITHOUT_INIT
static int state = 0x5EED;
// Logs whether a window was passed and hands back the address of a static, so the caller always
// receives a non-null handle.
__attribute__((visibility("default"))) void *fbmouse_init(void *instance, void *window) {
  record(window ? "init(window);" : "init(none);");
  return &state;
}
#endif
__attribute__((visibility("default"))) void fbmouse_pop_start(int value) {
  char text[32];
  // The longest int plus "pop(" and ");" is 17 characters, so 32 bytes always hold the text.
  snprintf(text, sizeof text, "pop(%d);", value);
  record(text);
}
__attribute__((visibility("default"))) void fbmouse_bound_start(void) { record("bound_start;"); }
// Only the call is recorded, not its value.
__attribute__((visibility("default"))) void fbmouse_bound_set(int value) { record("bound_set;"); }
__attribute__((visibility("default"))) void fbmouse_bound_stop(void) { record("bound_stop;"); }
__attribute__((visibility("default"))) void fbmouse_applause_start(void) { record("applause;"); }
__attribute__((visibility("default"))) void fbmouse_done(void) { record("done;"); }
}
