// The studio's pages and which page follows which: plain tables and rules, no widgets.
#pragma once

#include "studio/kit/texts.h"
#include "studio/projects/kinds.h"   // kinds, pages and commands

struct PagePlacement {
  const char *class_name;
  int x, y, width, height;   // in the header band
  const char *title;         // null: the page draws no title
};
extern const PagePlacement page_table[PAGE_COUNT];

// An action button of a page: caption, button-sheet cell, x (all stand at y = 401), command.
struct PageAction {
  const char *caption;
  int cell, x, command;
  bool picture_kinds_only;   // shown only for kinds whose completion page takes a picture
};
enum { PAGE_ACTIONS_MAX = 4, PAGE_ACTION_Y = 401 };
// The action buttons of a page (count in *count); pages 0, 1, 7 and 8 have none.
const PageAction *page_actions(int page, int *count);
bool page_has_back(int page);   // every page but home
bool page_has_next(int page);   // every page but home, the project list and the end page

// What Back or Next does on a page.
enum FlowStep {
  FLOW_STAY,          // nothing
  FLOW_SHOW,          // show `page`
  FLOW_ASK_HOME,      // go home with asking
  FLOW_CLEAR_HOME,    // clear the open project, then show the home page
  FLOW_NEED_PICTURE,  // "Please insert an image." and stay
};
struct FlowMove {
  FlowStep step;
  int page;
};
FlowMove flow_back(int page, int kind);
// `has_picture`: the open project has its picture (the image check). Page 5's own rules (the card
// images) are checked by that page before it asks; this table only says where it goes.
FlowMove flow_next(int page, int kind, bool has_picture);
int flow_first_edit_page(int kind);   // page 5 for Pair Match, else page 2

// Header controls while `page` is shown with a project of `kind`.
bool flow_badge_visible(int badge_kind, int page, int kind);
bool flow_header_buttons_visible(int page);   // Home, web site and Help

// Go home: HOME_STAY (already home), HOME_GO (page 0 at once), HOME_ASK (ask first, then page 0 on Yes).
enum HomeDecision { HOME_STAY, HOME_GO, HOME_ASK };
HomeDecision flow_go_home(int page, bool ask);
// The end page's new puzzle: true when the stored `endalert` value (null when absent) skips the question.
bool flow_endalert_skips(const char *value);

// File kind of a path by its extension: 1 picture (jpg jpeg jpe jfif bmp png webp heic heif), 2 music (mid
// rmi midi wav), else 0.
int file_kind(const char *path);

// The studio needs a screen of at least 800 x 600.
bool screen_big_enough(int width, int height);
