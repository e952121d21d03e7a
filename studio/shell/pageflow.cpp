// The studio's pages and which page follows which: plain tables and rules, no widgets.
#include "studio/shell/pageflow.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

// The table is indexed by page number. Page 0 covers the whole 650 x 516 band with no title; every
// other page starts below the header at y = 55 and is 461 high, so 55 + 461 = 516.
const PagePlacement page_table[PAGE_COUNT] = {
    {"ORVKSPAGESELECT", 0, 0, 650, 516, nullptr},
    {"ORVKSPAGEPP", 0, 55, 650, 461, "Please select one."},
    {"ORVKSPAGEMAIN", 0, 55, 650, 461,
     "Insert a puzzle image, set puzzle properties and select the puzzle background music."},
    {"ORVKSPAGEFINAL", 0, 55, 650, 461, "Set the properties of the completion window."},
    {"ORVKSPAGEEXPORT", 0, 55, 650, 461, "E-mail, Export, Play Your Puzzle or Save The Project."},
    {"ORVKSPAGEMEM", 0, 55, 650, 461, "Please insert 1 image for each pair of Pair Match cards."},
    {"ORVKSPAGEMEMTAIL", 0, 55, 650, 461, "Select an image for the back of your Pair Match cards."},
    {"ORVKSPAGESCRAMBLE", 0, 55, 650, 461, "Select one puzzle piece to be removed."},
    {"ORVKSPAGEEND", 0, 55, 650, 461, "Please select one."},
};

static const PageAction picture_actions[] = {
    {"Insert Image", 0, 164, CMD_INSERT_PICTURE, false},
    {"Puzzle Settings", 8, 288, CMD_GAME_SETTINGS, false},
    {"Set Background Music", 2, 405, CMD_MUSIC, false},
};
// In these tables only "Insert Completion Image" is limited to kinds whose completion page takes a
// picture.
static const PageAction final_actions[] = {
    {"Insert Completion Image", 0, 113, CMD_INSERT_PICTURE, true},
    {"Set Completion Music", 2, 252, CMD_MUSIC, false},
    {"Preview", 1, 414, CMD_PLAY, false},
};
static const PageAction export_actions[] = {
    {"Play The Game", 1, 95, CMD_PLAY, false},
    {"Email My Game", 3, 220, CMD_EMAIL, false},
    {"Save", 4, 368, CMD_SAVE, false},
    {"Export From Creative Studio", 6, 440, CMD_EXPORT, false},
};
static const PageAction mem_actions[] = {
    {"Insert Memory Images", 0, 204, CMD_INSERT_PICTURE, false},
    {"Set Background Music", 2, 339, CMD_MUSIC, false},
};
static const PageAction memtail_actions[] = {
    {"Set Back of Card Image", 0, 270, CMD_INSERT_PICTURE, false},
};

const PageAction *page_actions(int page, int *count) {
// The macro sets the count from the array's size, for example 3 for picture_actions and 4 for
// export_actions, and then yields the array.
#define PAGE_ACTIONS(table) (*count = (int)(sizeof table / sizeof table[0]), table)
  switch (page) {
    case PAGE_PICTURE: return PAGE_ACTIONS(picture_actions);
    case PAGE_FINAL: return PAGE_ACTIONS(final_actions);
    case PAGE_EXPORT: return PAGE_ACTIONS(export_actions);
    case PAGE_MEM: return PAGE_ACTIONS(mem_actions);
    case PAGE_MEMTAIL: return PAGE_ACTIONS(memtail_actions);
    default: *count = 0; return nullptr;
  }
#undef PAGE_ACTIONS
}

// Home and any number outside the page range have no Back.
bool page_has_back(int page) { return page > PAGE_SELECT && page < PAGE_COUNT; }
bool page_has_next(int page) { return page_has_back(page) && page != PAGE_PROJECTS && page != PAGE_END; }

static FlowMove show(int page) { return {FLOW_SHOW, page}; }
// The stay move carries page -1, which no caller shows.
static const FlowMove stay = {FLOW_STAY, -1};

// The page of the kind's route that comes `step` pages from `page` (PAGE_FINAL ends every route); -1
// when the route does not pass `page` or the kind is none.
static int route_step(int kind, int page, int step) {
  const game_kind *k = game_kind_of(kind);
  if (!k) return -1;
  // Zero entries of the kind's route are skipped, and PAGE_FINAL is appended in the extra slot.
  // For a route holding pages 5 and 6 the list is 5, 6, 3: from 6, a step of +1 gives 3, while
  // from 5 a step of -1 gives -1.
  int route[KIND_ROUTE_MAX + 1], n = 0;
  for (int p : k->route)
    if (p) route[n++] = p;
  route[n++] = PAGE_FINAL;
  for (int i = 0; i < n; i++)
    if (route[i] == page) return i + step >= 0 && i + step < n ? route[i + step] : -1;
  return -1;
}

static FlowMove along_route(int kind, int page, int step) {
  const int to = route_step(kind, page, step);
  // A step that leaves the route, or a page not on it, keeps the current page.
  return to < 0 ? stay : show(to);
}

FlowMove flow_back(int page, int kind) {
  switch (page) {
    // The project list clears the open project without a question. The picture and card pages
    // start an edit route, so leaving them asks first.
    case PAGE_PROJECTS: return {FLOW_CLEAR_HOME, PAGE_SELECT};
    case PAGE_PICTURE:
    case PAGE_MEM: return {FLOW_ASK_HOME, PAGE_SELECT};
    // Inside a kind's route, one page back along it.
    case PAGE_FINAL:
    case PAGE_MEMTAIL:
    case PAGE_SCRAMBLE: return along_route(kind, page, -1);
    // Export always goes back to the completion page, whatever the kind.
    case PAGE_EXPORT: return show(PAGE_FINAL);
    case PAGE_END: return show(PAGE_EXPORT);
    default: return stay;
  }
}

FlowMove flow_next(int page, int kind, bool has_picture) {
  switch (page) {
    case PAGE_PICTURE:
      // Without a picture, the move names the current page, so the page stays while the user is
      // told.
      if (!has_picture) return {FLOW_NEED_PICTURE, page};
      return along_route(kind, page, 1);
    case PAGE_FINAL:
      // Only a kind whose completion picture is inserted here needs it here.
      if (game_kind_completion_picture(kind) && !has_picture) return {FLOW_NEED_PICTURE, page};
      return show(PAGE_EXPORT);
    case PAGE_EXPORT: return show(PAGE_END);
    case PAGE_MEM:
    case PAGE_MEMTAIL:
    case PAGE_SCRAMBLE: return along_route(kind, page, 1);
    default: return stay;
  }
}

// An unknown kind, or KIND_NONE, starts at the picture page; any other kind starts at the first
// page of its route.
int flow_first_edit_page(int kind) { return game_kind_of(kind) ? game_kind_of(kind)->route[0] : PAGE_PICTURE; }

// The badge stays hidden on home and on the project list, because both come before PAGE_PICTURE.
bool flow_badge_visible(int badge_kind, int page, int kind) { return page >= PAGE_PICTURE && badge_kind == kind; }

bool flow_header_buttons_visible(int page) { return page != PAGE_SELECT; }

HomeDecision flow_go_home(int page, bool ask) {
  if (page == PAGE_SELECT) return HOME_STAY;
  // From the project list there is no open work to lose, so it goes home without asking even when
  // `ask` is set.
  if (page == PAGE_PROJECTS || !ask) return HOME_GO;
  return HOME_ASK;
}

// A null or empty value, or one starting with '0', keeps the question; "1" or "yes" skips it.
bool flow_endalert_skips(const char *value) { return value && value[0] && value[0] != '0'; }

int file_kind(const char *path) {
  if (!path) return 0;
  // Only '/' separates folders, so a dot in a folder name is never taken as the extension.
  const char *slash = strrchr(path, '/');
  const char *name = slash ? slash + 1 : path;
  const char *dot = strrchr(name, '.');
  // An extension of 8 or more characters is refused so that it fits `ext` with its terminator; a
  // name ending in '.' gives an empty extension and kind 0.
  if (!dot || strlen(dot + 1) >= 8) return 0;
  char ext[8];
  size_t n = 0;
  // The extension is lower-cased, so "PHOTO.JPG" counts as a picture.
  for (const char *c = dot + 1; *c; c++) ext[n++] = (char)tolower((unsigned char)*c);
  ext[n] = 0;
  for (const char *picture : {"jpg", "jpeg", "jpe", "jfif", "bmp", "png", "webp", "heic", "heif"})
    if (!strcmp(ext, picture)) return 1;
  for (const char *music : {"mid", "rmi", "midi", "wav"})
    if (!strcmp(ext, music)) return 2;
  return 0;
}

// Both sides must reach the minimum: 1024 x 576 is refused.
bool screen_big_enough(int width, int height) { return width >= 800 && height >= 600; }
