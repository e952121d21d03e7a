// Shared libraries loaded by name at run time ("Pixolan.dll", "fbmouse.dll").
#pragma once

// A bare name is looked for in the extra folder (when set), then in the running program's own folder,
// then on the library path; a name with "/" is opened as given. Null when it cannot be loaded.
void *library_open(const char *name);
void *library_symbol(void *library, const char *symbol);   // null when missing
void library_close(void *library);                         // null ignored
const char *library_error(void);                            // text of the last failure ("" when none)
// Tests and tools: a folder searched before the program's own (null or "" clears it).
void library_set_search_dir(const char *dir);
