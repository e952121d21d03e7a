// Removing what earlier runs of a program left in the temporary folder.
#pragma once

// Removes the entries of `dir` whose names start with `prefix` and end with `suffix` (may be ""), that
// belong to the current user, are real files or folders (never symbolic links) and were last changed
// more than max_age_seconds ago. Folders go with their content. Result: how many entries were removed.
// Only names the program makes itself are taken: between prefix and suffix there must be at least one
// character, and only characters of `digits` ("0123456789" for "ksorv7", hex digits for "ksfBEEF.tmp").
int tidy_stale(const char *dir, const char *prefix, const char *digits, const char *suffix, long max_age_seconds);
