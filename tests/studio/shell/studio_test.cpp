// The studio window offscreen: home page buttons and plug-ins, going home, the end page's question, the
// header's badges, the image check and file offers, driven through the real pages.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/studio/studio_fixture.h"

#include "platform/registry.h"
#include "studio/kit/animbutton.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"
#include "studio/shell/notinstalled.h"
#include "studio/shell/page.h"
#include "studio/shell/page_end.h"

// Boxes are answered from a script and recorded.
static QStringList boxes_seen;
// The answer every scripted box returns until a test changes it; SetUp puts it back to ID_YES
// before each test.
static int box_answer = ID_YES;
static bool box_ticks = false;
// Records the box text, then ticks the "don't show again" box only when the script asks for ticks
// and the answer is ID_YES, so a No never stores the choice. A call without a flag pointer is
// never ticked. The caption and flags are ignored here.
static int answer_box(const QString &text, const QString &, int, bool *dont_show) {
  boxes_seen << text;
  if (dont_show && box_ticks && box_answer == ID_YES) *dont_show = true;
  return box_answer;
}
// Counts the not-installed notices that arrive through not_installed_set_hook; SetUp sets it back
// to zero.
static int notices;
static void count_notice(void) { notices++; }

// Each test gets a fresh temporary folder tree, hooks that answer boxes and count notices, and a
// newly built studio window in which only the first two kinds are marked installed.
class Studio : public testing::Test {
 protected:
  // The application and the codec library are opened once for the whole suite; a fatal failure
  // there stops the suite before any window is built.
  static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(studio_test_start("studio_test")); }
  void SetUp() override {
    ASSERT_TRUE(studio_test_folders(folders));
    // Both hooks go in before the window is built, so no box or notice raised while building or
    // testing can reach a real dialog.
    studio_msgbox_set_hook(answer_box);
    not_installed_set_hook(count_notice);
    boxes_seen.clear();
    box_answer = ID_YES;
    box_ticks = false;
    notices = 0;
    const bool installed[3] = {true, true, false};   // no "memory.cab"
    window = new StudioWindow(QRect(0, 0, 800, 600));
    // The flags are read in kind order, and the false third one is what the first test sees as
    // Pair Match having no plug-in.
    window->buildStudio(installed);
    band = window->studio();
  }
  void TearDown() override {
    delete window;   // the header band clears the project and deletes the work folder
    // The hooks are taken out only after the window is deleted, so anything it asks while being
    // torn down is still answered by the script.
    studio_msgbox_set_hook(nullptr);
    not_installed_set_hook(nullptr);
  }
  // Presses and releases the left button at (2, 2) on the page's button and then runs pending
  // events, so the page reacts as to a user's click.
  void click(int page, int id) { studio_test_click(band, page, id); }
  // Writes a 64 x 48 solid-colour JPEG with an upper-case extension, which the tests expect to be
  // accepted; every call writes over the same file.
  QString picture_file() {
    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(QColor(200, 120, 40));
    const QString path = folders.path() + "/photo.JPG";
    EXPECT_TRUE(picture.save(path, "JPG"));
    return path;
  }

  QTemporaryDir folders;
  StudioWindow *window = nullptr;
  HeaderBand *band = nullptr;
};

// The Pair Match button is drawn DISABLED, yet a click still reaches the page: it shows exactly
// one notice and stays on the home page, while Jigsaw moves on to the picture page. A kind number
// outside the three is also reported as not installed.
TEST_F(Studio, PairMatchWithoutItsPlugInLooksNormalButExplainsItself) {
  EXPECT_EQ(band->currentPage(), PAGE_SELECT);
  ImageButton *pairs = band->page(PAGE_SELECT)->button(CMD_KIND_PAIR_MATCH);
  ASSERT_TRUE(pairs);
  EXPECT_EQ(pairs->state(), ImageButton::DISABLED);
  EXPECT_FALSE(band->kindInstalled(KIND_PAIR_MATCH));
  EXPECT_FALSE(band->kindInstalled(7));
  click(PAGE_SELECT, CMD_KIND_PAIR_MATCH);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(band->currentPage(), PAGE_SELECT);
  click(PAGE_SELECT, CMD_KIND_JIGSAW);
  EXPECT_EQ(band->currentPage(), PAGE_PICTURE);
  EXPECT_EQ(project.kind, KIND_JIGSAW);
}

// goHome(true) asks only when an edit page holds unsaved work: the project list and a fresh
// project go straight home, and a No answer keeps the picture page.
TEST_F(Studio, HomeAsksFromEditPagesOnly) {
  click(PAGE_SELECT, CMD_PROJECTS);
  EXPECT_EQ(band->currentPage(), PAGE_PROJECTS);
  band->goHome(true);
  EXPECT_EQ(band->currentPage(), PAGE_SELECT);
  EXPECT_TRUE(boxes_seen.isEmpty()) << "the project list never asks";

  click(PAGE_SELECT, CMD_KIND_JIGSAW);
  band->goHome(true);   // nothing to lose yet
  EXPECT_EQ(band->currentPage(), PAGE_SELECT);
  EXPECT_TRUE(boxes_seen.isEmpty());

  click(PAGE_SELECT, CMD_KIND_JIGSAW);
  // Completion text alone is enough to count as unsaved work, so Home asks from here on.
  project_set_completion_text("Well done");
  box_answer = ID_CANCEL;   // No
  band->goHome(true);
  EXPECT_EQ(band->currentPage(), PAGE_PICTURE);
  ASSERT_EQ(boxes_seen.size(), 1);
  EXPECT_EQ(boxes_seen[0], TEXT_GO_HOME);
  box_answer = ID_YES;
  click(PAGE_PICTURE, CMD_BACK);   // Back on the picture page is go home with asking
  EXPECT_EQ(band->currentPage(), PAGE_SELECT);
  EXPECT_EQ(boxes_seen.size(), 2);
}

// Unsaved work is never lost by the close button or Home, and nothing is asked when there is none.
static int last_flags;
// Passes each box on to answer_box but keeps its flags first, so the test can check which buttons
// the question offered.
static int answer_flags(const QString &text, const QString &caption, int flags, bool *dont_show) {
  last_flags = flags;
  return answer_box(text, caption, flags, dont_show);
}

// Each case starts a Jigsaw project, makes one change, then tries the close button and Home; asked
// says whether a question must appear and closed whether close() must succeed.
TEST_F(Studio, CloseAndHomeAskOnlyWhenSomethingChanged) {
  studio_msgbox_set_hook(answer_flags);
  struct Case {
    const char *name;
    void (*change)(const QString &picture);
    int answer;          // to "Save changes ...?"
    bool asked, closed;
  } cases[] = {
      {"fresh project", [](const QString &) {}, ID_CANCEL, false, true},
      {"typed completion text, Cancel", [](const QString &) { project_set_completion_text("Bravo"); }, ID_CANCEL,
       true, false},
      {"inserted picture, Cancel",
       [](const QString &path) { ASSERT_EQ(project_set_picture(path.toLocal8Bit().constData()), 1); }, ID_CANCEL,
       true, false},
      {"typed completion text, Don't Save", [](const QString &) { project_set_completion_text("Bravo"); },
       ID_NO, true, true},
      {"text typed and taken back", [](const QString &) {
         project_set_completion_text("Bravo");
         project_set_completion_text("");
       }, ID_CANCEL, false, true},
  };
  const QString picture = picture_file();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes_seen.clear();
    box_answer = c.answer;
    // Resets the title numbering so each case's new project carries the same title the expected
    // question names.
    project_reset_title_counters();
    click(PAGE_SELECT, CMD_KIND_JIGSAW);
    c.change(picture);
    window->show();
    // close() returns false when the answer keeps the window open, which is what Cancel must do
    // whenever something changed.
    EXPECT_EQ(window->close(), c.closed);
    ASSERT_EQ(boxes_seen.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(boxes_seen[0], "Save changes to \"Jigsaw Puzzle\" before closing?");
      // Only the low four bits are compared, since the flags may carry more than the button set.
      EXPECT_EQ(last_flags & 0x0F, MB_YESNOCANCEL);
    }
    band->goHome(true);   // Home asks by the same rule
    // After Don't Save the window closes but the change is still there, so Home asks a second
    // time; text typed and then emptied counts as no change at all, so neither close nor Home
    // asks.
    EXPECT_EQ(boxes_seen.size(), c.asked ? 2 : 0);
  }
}

TEST_F(Studio, BadgesAndHeaderButtonsFollowThePage) {
  click(PAGE_SELECT, CMD_KIND_TILE_SHUFFLE);
  // Badges show only on pages with an index of 2 or more, and then only the one for the project's
  // kind; the Home button is hidden on page 0 alone.
  for (int page = 0; page < PAGE_COUNT; page++) {
    band->showPage(page);
    for (int kind = 0; kind < 3; kind++)
      EXPECT_EQ(band->badge(kind)->isVisible(), page >= 2 && kind == KIND_TILE_SHUFFLE) << page << " " << kind;
    EXPECT_EQ(band->headerButton(CMD_HOME)->isVisible(), page != 0);
  }
}

TEST_F(Studio, NextNeedsAPictureAndAnOfferedPictureIsTaken) {
  click(PAGE_SELECT, CMD_KIND_JIGSAW);
  // Next without a picture stays on the picture page and explains itself with one box.
  click(PAGE_PICTURE, CMD_NEXT);
  EXPECT_EQ(band->currentPage(), PAGE_PICTURE);
  ASSERT_EQ(boxes_seen.size(), 1);
  EXPECT_EQ(boxes_seen[0], TEXT_INSERT_IMAGE);

  // On the picture page a music file is accepted by its name: tune.MID is never written, yet
  // wouldTake still says yes, while a text file is refused.
  EXPECT_FALSE(band->wouldTake(folders.path() + "/notes.txt"));
  EXPECT_TRUE(band->wouldTake(folders.path() + "/tune.MID"));
  // offerFiles returns how many files it took; the picture is kept under the name image.jpg
  // whatever its source was called.
  EXPECT_EQ(window->offerFiles({picture_file()}), 1);
  EXPECT_STREQ(project.picture, "image.jpg");
  click(PAGE_PICTURE, CMD_NEXT);
  EXPECT_EQ(band->currentPage(), PAGE_FINAL);
  click(PAGE_FINAL, CMD_BACK);
  EXPECT_EQ(band->currentPage(), PAGE_PICTURE);

  // On the home page a picture starts a new Jigsaw Puzzle with it; music and missing files are not taken.
  band->goHome(false);
  // Clears the project so the home page is tested with nothing loaded.
  project_clear();
  // On the home page the same music name is refused, and so is a picture name with no file behind
  // it; only an existing picture is taken.
  EXPECT_FALSE(band->wouldTake(folders.path() + "/tune.MID"));
  EXPECT_FALSE(band->wouldTake(folders.path() + "/missing.jpg"));
  EXPECT_TRUE(band->wouldTake(picture_file()));
  EXPECT_EQ(window->offerFiles({picture_file()}), 1);
  EXPECT_EQ(band->currentPage(), PAGE_PICTURE);
  EXPECT_EQ(project.kind, KIND_JIGSAW);
  EXPECT_STREQ(project.picture, "image.jpg");
}

TEST_F(Studio, EndPageAsksUntilTheBoxIsTicked) {
  auto *end = static_cast<PageEnd *>(band->page(PAGE_END));
  char value[16];
  click(PAGE_SELECT, CMD_KIND_JIGSAW);
  // Absent: asks; No stays and stores "0".
  band->showPage(PAGE_END);
  // Cancel is what the box returns for No.
  box_answer = ID_CANCEL;
  end->newPuzzle();
  EXPECT_EQ(band->currentPage(), PAGE_END);
  EXPECT_EQ(boxes_seen.size(), 1);
  ASSERT_TRUE(registry_get(REGISTRY_KEY_PRODUCT, "endalert", value, sizeof value));
  // A No stores "0" rather than leaving the value absent, and "0" still asks.
  EXPECT_STREQ(value, "0");
  // "0": asks again; Yes with the box ticked goes home and stores "1".
  box_answer = ID_YES;
  // The tick is stored only because the answer is also Yes.
  box_ticks = true;
  end->newPuzzle();
  EXPECT_EQ(band->currentPage(), PAGE_SELECT);
  EXPECT_EQ(boxes_seen.size(), 2);
  EXPECT_EQ(boxes_seen[1], TEXT_NEW_PUZZLE);
  ASSERT_TRUE(registry_get(REGISTRY_KEY_PRODUCT, "endalert", value, sizeof value));
  EXPECT_STREQ(value, "1");
  // "1": straight home, no question.
  band->showPage(PAGE_END);
  // With "1" stored, a new puzzle goes home without any question, so the count of boxes stays at
  // two.
  end->newPuzzle();
  EXPECT_EQ(band->currentPage(), PAGE_SELECT);
  EXPECT_EQ(boxes_seen.size(), 2);
  // Edit goes back to the first edit page of the kind.
  band->showPage(PAGE_END);
  // For a Jigsaw project the first edit page is the picture page.
  band->goFirstEditPage();
  EXPECT_EQ(band->currentPage(), PAGE_PICTURE);
}
