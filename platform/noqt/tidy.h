// Removing what earlier runs of a program left in the temporary folder.
#pragma once

// Removes the entries of `dir` whose names start with `prefix` and end with `suffix` (may be ""), that
// belong to the current user, are real files or folders (never symbolic links) and were last changed
// more than max_age_seconds ago. Folders go with their content. Result: how many entries were removed.
int tidy_stale(const char *dir, const char *prefix, const char *suffix, long max_age_seconds);
