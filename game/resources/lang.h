// Language texts: numbered interface texts from the language file, with an optional translation laid over them.
#pragma once

enum { LT_MAX_TEXTS = 700 };  // keys "0" to "699" of section "TEXTS"

// Loads a language file into the table: "Version" > 0 and "CharSet" of section "MAIN" are required (fatal
// otherwise); every present, non-empty text replaces its slot, "\n" written as backslash-n becomes a line break.
void lt_init(const char *path);
// At start-up: empties the table, loads "sfiles/lang.ini", then the translation "sfiles/ml/<UserInterface>"
// named in section "MAIN" of "sfiles/config.ini" when that file exists.
void lt_load(void);
// The text with that number; an empty slot is fatal "lt_get: lti %i is NULL\n".
const char *lt_get(int number);
// Character set of the last file loaded: 0 Western (bitmap fonts), above 0 a platform character set.
int lt_charset(void);
void lt_done(void);
