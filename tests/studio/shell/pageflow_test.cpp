// The page flow, header controls, go-home and end-page decisions and the file-kind test, without widgets.
#include "studio/shell/pageflow.h"

#include <gtest/gtest.h>

// Each row holds the expected Back and Next moves. The page of a move is compared only when its
// step is not FLOW_STAY, so -1 in those rows is never checked.
TEST(PageFlow, BackAndNextByPageAndKind) {
  struct Case {
    int page, kind;
    bool has_picture;
    FlowMove back, next;
  } cases[] = {
      {PAGE_PROJECTS, KIND_NONE, false, {FLOW_CLEAR_HOME, PAGE_SELECT}, {FLOW_STAY, -1}},
      {PAGE_PICTURE, KIND_JIGSAW, false, {FLOW_ASK_HOME, PAGE_SELECT}, {FLOW_NEED_PICTURE, PAGE_PICTURE}},
      {PAGE_PICTURE, KIND_JIGSAW, true, {FLOW_ASK_HOME, PAGE_SELECT}, {FLOW_SHOW, PAGE_FINAL}},
      {PAGE_PICTURE, KIND_TILE_SHUFFLE, true, {FLOW_ASK_HOME, PAGE_SELECT}, {FLOW_SHOW, PAGE_SCRAMBLE}},
      // Back from the completion page returns to where the kind came from.
      {PAGE_FINAL, KIND_JIGSAW, false, {FLOW_SHOW, PAGE_PICTURE}, {FLOW_SHOW, PAGE_EXPORT}},
      {PAGE_FINAL, KIND_TILE_SHUFFLE, false, {FLOW_SHOW, PAGE_SCRAMBLE}, {FLOW_SHOW, PAGE_EXPORT}},
      {PAGE_FINAL, KIND_PAIR_MATCH, false, {FLOW_SHOW, PAGE_MEMTAIL}, {FLOW_NEED_PICTURE, PAGE_FINAL}},
      {PAGE_FINAL, KIND_PAIR_MATCH, true, {FLOW_SHOW, PAGE_MEMTAIL}, {FLOW_SHOW, PAGE_EXPORT}},
      {PAGE_EXPORT, KIND_JIGSAW, true, {FLOW_SHOW, PAGE_FINAL}, {FLOW_SHOW, PAGE_END}},
      {PAGE_MEM, KIND_PAIR_MATCH, false, {FLOW_ASK_HOME, PAGE_SELECT}, {FLOW_SHOW, PAGE_MEMTAIL}},
      {PAGE_MEMTAIL, KIND_PAIR_MATCH, false, {FLOW_SHOW, PAGE_MEM}, {FLOW_SHOW, PAGE_FINAL}},
      {PAGE_SCRAMBLE, KIND_TILE_SHUFFLE, true, {FLOW_SHOW, PAGE_PICTURE}, {FLOW_SHOW, PAGE_FINAL}},
      {PAGE_END, KIND_JIGSAW, true, {FLOW_SHOW, PAGE_EXPORT}, {FLOW_STAY, -1}},
      {PAGE_SELECT, KIND_JIGSAW, true, {FLOW_STAY, -1}, {FLOW_STAY, -1}},
  };
  // The trace puts the page, kind and picture flag into every failure message from this row.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " kind " << c.kind << " picture " << c.has_picture);
    FlowMove back = flow_back(c.page, c.kind), next = flow_next(c.page, c.kind, c.has_picture);
    EXPECT_EQ(back.step, c.back.step);
    if (back.step != FLOW_STAY) {
      EXPECT_EQ(back.page, c.back.page);
    }
    EXPECT_EQ(next.step, c.next.step);
    if (next.step != FLOW_STAY) {
      EXPECT_EQ(next.page, c.next.page);
    }
    // The buttons a page has agree with the moves it offers.
    EXPECT_EQ(page_has_back(c.page), c.page != PAGE_SELECT);
    // A Next button is present wherever the row's Next move is anything but FLOW_STAY.
    EXPECT_EQ(page_has_next(c.page), c.next.step != FLOW_STAY || c.page == PAGE_PICTURE);
  }
  EXPECT_EQ(flow_first_edit_page(KIND_PAIR_MATCH), PAGE_MEM);
  EXPECT_EQ(flow_first_edit_page(KIND_JIGSAW), PAGE_PICTURE);
  EXPECT_EQ(flow_first_edit_page(KIND_TILE_SHUFFLE), PAGE_PICTURE);
}

// Every combination of page, kind and badge is tried. A badge shows only from page index 2 on, and
// only the badge of the project's own kind.
TEST(PageFlow, HeaderShowsTheKindBadgeOnEditPagesOnly) {
  for (int page = 0; page < PAGE_COUNT; page++)
    for (int kind = 0; kind < STUDIO_KIND_COUNT; kind++)
      for (int badge = 0; badge < STUDIO_KIND_COUNT; badge++)
        EXPECT_EQ(flow_badge_visible(badge, page, kind), page >= 2 && badge == kind) << page << kind << badge;
  // The header buttons are hidden on the select page alone.
  EXPECT_FALSE(flow_header_buttons_visible(PAGE_SELECT));
  for (int page = 1; page < PAGE_COUNT; page++) EXPECT_TRUE(flow_header_buttons_visible(page));
}

// The select page stays and the projects page goes home without asking. An edit page asks only
// when the second argument is true, and goes straight home when it is false.
TEST(PageFlow, GoHomeAsksOnlyFromEditPages) {
  EXPECT_EQ(flow_go_home(PAGE_SELECT, true), HOME_STAY);
  EXPECT_EQ(flow_go_home(PAGE_PROJECTS, true), HOME_GO);
  EXPECT_EQ(flow_go_home(PAGE_PICTURE, true), HOME_ASK);
  EXPECT_EQ(flow_go_home(PAGE_PICTURE, false), HOME_GO);
  EXPECT_EQ(flow_go_home(PAGE_END, true), HOME_ASK);
}

// A missing or empty value keeps the question, and so do "0" and "07". Both "1" and "yes" skip it.
TEST(PageFlow, EndAlertSkipsTheQuestionUnlessZeroOrAbsent) {
  EXPECT_FALSE(flow_endalert_skips(nullptr));
  EXPECT_FALSE(flow_endalert_skips(""));
  EXPECT_FALSE(flow_endalert_skips("0"));
  EXPECT_FALSE(flow_endalert_skips("07"));
  EXPECT_TRUE(flow_endalert_skips("1"));
  EXPECT_TRUE(flow_endalert_skips("yes"));
}

// Extensions are matched without regard to case, giving 1 for pictures and 2 for sounds. Only the
// last path component counts, so "dir.jpg/file" is 0. An empty extension, a lengthened one such as
// "jpgx", an overlong one, an empty path and null all give 0.
TEST(PageFlow, FileKindByExtension) {
  const struct {
    const char *path;
    int kind;
  } cases[] = {
      {"/p/a.jpg", 1}, {"a.JPEG", 1}, {"a.Jpe", 1}, {"a.jfif", 1}, {"x/y.BMP", 1},
      {"a.png", 1}, {"a.WebP", 1}, {"IMG_0001.HEIC", 1}, {"a.heif", 1},
      {"a.mid", 2}, {"a.RMI", 2}, {"a.midi", 2}, {"a.wav", 2},
      {"a.gif", 0}, {"a.mp3", 0}, {"noext", 0}, {"dir.jpg/file", 0}, {"a.", 0}, {"a.jpgx", 0},
      {"a.verylongextension", 0}, {"", 0}, {nullptr, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(file_kind(c.path), c.kind) << (c.path ? c.path : "(null)");
}

// 800 x 600 is the smallest accepted size; one pixel less in either direction fails.
TEST(PageFlow, ScreenSize) {
  EXPECT_TRUE(screen_big_enough(800, 600));
  EXPECT_FALSE(screen_big_enough(799, 600));
  EXPECT_FALSE(screen_big_enough(800, 599));
}
