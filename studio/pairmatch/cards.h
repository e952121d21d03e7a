// Pair Match content of the open project: card pictures by slot, their MD5 digests, the card back, the
// board layout and the full-matrix rule. Plain functions; the pages show the texts they answer.
//
// Usage (page 5):
//   int slot = cards_add(path);              // >= 0: the slot taken; < 0: a CardRefusal
//   if (const char *text = cards_refusal_text(slot)) show(text);
//   cards_delete(slot);
//   std::string why = cards_next_refusal(cards_used_count());   // "" lets Next go on
#pragma once

#include <string>

#include "shared/img_view.h"
#include "studio/kit/texts.h"

enum { CARDS_MAX = 50, CARDS_MIN = 2 };

// Why cards_add took no slot. Only the no-file case passes silently.
enum CardRefusal {
  CARD_NO_FILE = -1,      // empty path or no such file
  CARD_DUPLICATE = -2,    // a slot in use has the same digest
  CARD_NO_ROOM = -3,      // all 50 slots are in use
  CARD_UNREADABLE = -4,   // the picture could not be taken or decoded; nothing changed
};

// The MD5 digest (RFC 1321) of the file's bytes as 32 lower-case hex digits and a zero. 1 when the file
// was read whole; out is "" otherwise.
int cards_md5_text(const char *path, char out[33]);

// Takes the picture into the lowest free slot: digest, "mem_%i.jpg" in the work folder (JPEG copied,
// others saved as JPEG quality 90) and the 128 x 128 thumbnail. The duplicate test comes before the
// room test. Returns the slot or a CardRefusal.
int cards_add(const char *path);
// The text a page shows for a refusal (the unreadable one names the path), or null for none.
std::string cards_refusal_text(int result, const char *path);
// Frees the slot: its picture file, thumbnail and digest.
void cards_delete(int slot);
int cards_used_count(void);
int cards_lowest_free_slot(void);   // -1 when all are in use
const img_view *cards_thumbnail(int slot);   // null for a free slot or a number out of range

// Card back: removes the old one; a non-empty path of an existing picture becomes "mem_tail.jpg" with
// its thumbnail fitted into 256 x 256 (enlarging). A picture that cannot be decoded leaves the old card
// back as it was and answers 0. An empty path removes the card back and answers 1.
int cards_set_back(const char *path);

// A picture file fitted into the box (enlarging allowed) through the resampler. JPEG files are decoded
// at the smallest DCT scale that still covers the fitted size, so a 12-megapixel photo never exists at
// full size; anything else goes through the codec library. Null when it cannot be decoded.
img_view *cards_load_fitted(const char *path, int box_w, int box_h);
// The card thumbnail of a fitted picture: 128 x 128 white, the picture centred, a one-pixel black frame.
img_view *cards_make_thumbnail(const img_view *fitted);

bool cards_full(int pictures);              // the layout of 2 x pictures cards wastes nothing
int cards_add_suggestion(int pictures);     // least a > 0 making pictures + a full
int cards_delete_suggestion(int pictures);  // least d > 0 making pictures - d full; 0 when none
// Why Next must stay on page 5 with this many pictures ("" when it may go on).
std::string cards_next_refusal(int pictures);
