// One running copy per user: the first start holds a lock and listens; later starts hand over to it.
#pragma once

// What the first instance is told by a later start: bring the window to the front, then take each file.
struct singleinstance_handlers {
  void (*raise)(void *context);
  void (*file)(const char *path, void *context);
  void *context;
};

// Tries to become the one running copy named `name` (a lock file and a local socket in
// $XDG_RUNTIME_DIR, else the temporary folder, both private to the user). Needs a Qt application.
// 1: this is the first copy; it keeps the lock until singleinstance_release and answers later starts
//    through the handlers once the event loop runs (set them with singleinstance_listen).
// 0: another copy runs and was told to come to the front and take `files` (made absolute here).
// -1: another copy holds the lock but cannot be reached; the caller may start normally.
int singleinstance_acquire(const char *name, int file_count, const char *const *files);
// Starts answering later starts (after singleinstance_acquire gave 1).
void singleinstance_listen(const singleinstance_handlers *handlers);
void singleinstance_release(void);
