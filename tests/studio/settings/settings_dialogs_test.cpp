// The settings dialogs and the pages that show the preview, offscreen: picking a style, a grid and a blank
// tile, what OK and Cancel store, and screenshots of each for people to look at.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/studio/studio_fixture.h"

#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "studio/settings/griddialog.h"
#include "studio/settings/jigsawdialog.h"
#include "studio/settings/preview.h"
#include "studio/settings/settings.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"
#include "studio/shell/page.h"

// Presses and releases name the left button, while a move names no button and passes the held mask
// so the dialog can tell a drag from a hover. The point is local to the widget and is also mapped
// to global coordinates. sendEvent delivers the event before returning, so the widget's state can
// be checked on the next line.
static void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
static void press(QWidget *w, QPoint at) { mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
// Only a key press is sent, with no release; the tests read the dialog's result straight after it.
static void key(QWidget *w, int code) {
  QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
// The folder is created first because saving into a missing folder fails. A failed save is a
// non-fatal expectation, so the test still runs to its end.
static void screenshot(QWidget *w, const char *name) {
  QDir().mkpath(SUITE_SCREENSHOT_DIR);
  EXPECT_TRUE(w->grab().save(QString(SUITE_SCREENSHOT_DIR "/%1.png").arg(name)));
}

// The studio is started once for the whole suite, while each test gets its own folders and a new
// Jigsaw project. TearDown removes both hooks so that a later test never gets the answers of an
// earlier one. It deletes the window, which is still null when openStudio was not called.
class Settings : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(studio_test_start("settings_dialogs_test")); }
  void SetUp() override {
    ASSERT_TRUE(studio_test_folders(folders));
    project_new(KIND_JIGSAW);
  }
  void TearDown() override {
    settings_dialog_set_hook(nullptr);
    studio_msgbox_set_hook(nullptr);
    delete window;
    project_folders_done();
  }
  // Builds a complete 800 x 600 main window with all three kinds marked installed, then starts a
  // project of `kind` from the header band. Only tests that need the studio's pages call it; the
  // dialog tests build their dialogs directly.
  void openStudio(int kind) {
    const bool installed[3] = {true, true, true};
    window = new StudioWindow(QRect(0, 0, 800, 600));
    window->buildStudio(installed);
    band = window->studio();
    band->startNewProject(kind);
  }
  static void insertSample() { ASSERT_TRUE(project_set_picture(SUITE_SOURCE_DIR "/assets/sample/sample.jpg")); }
  QTemporaryDir folders;
  StudioWindow *window = nullptr;
  HeaderBand *band = nullptr;
};

// The strip starts at 14,144 and holds eight 48-pixel cells across 384 pixels. For example, 47
// pixels in is still style 0, 48 pixels in is style 1, and 383 pixels in gives 383 / 48 = 7.
// Points on the far edge or outside the strip give -1.
TEST(StyleStrip, ClickPicksTheStyleUnderItUpToTheEighth) {
  const int sx = 14, sy = 144;
  struct {
    int x, y, style;
  } clicks[] = {{sx, sy, 0},        {sx + 47, sy + 47, 0}, {sx + 48, sy, 1},   {sx + 383, sy + 10, 7},
                {sx + 384, sy, -1}, {sx - 1, sy, -1},      {sx, sy - 1, -1},   {sx, sy + 48, -1}};
  for (const auto &c : clicks) EXPECT_EQ(jigsaw_style_at(c.x, c.y, sx, sy, 384, 48), c.style) << c.x << "," << c.y;
  // A strip wider than eight pictures still offers eight.
  EXPECT_EQ(jigsaw_style_at(sx + 400, sy, sx, sy, 432, 48), -1);
}

// GRID_INSET + GRID_PITCH * (n - 1) is where cell n starts, and the extra 10 puts the point inside
// it.
TEST(GridPicture, CellsSetColumnsAndRows) {
  auto cell = [](int n) { return GRID_INSET + GRID_PITCH * (n - 1) + 10; };   // inside cell n, counted from 1
  struct {
    int x, y, cols, rows;
    bool changed;
  } picks[] = {
      {cell(1), cell(1), 2, 2, true},   // the corner cell: 2 x 2
      {cell(5), cell(1), 5, 4, true},   // first row: only the columns
      {cell(1), cell(3), 4, 3, true},   // first column: only the rows
      {0, 0, 2, 2, true},               // the margin before the first cell counts as cell 1
      {cell(8), cell(8), 8, 8, true},
      {cell(4), cell(4), 4, 4, false},  // the size it already has
  };
  // Every pick starts from 4 x 4, so `changed` is measured against that size; picking the fourth
  // cell of both gives false.
  for (const auto &p : picks) {
    int cols = 4, rows = 4;
    EXPECT_EQ(tile_grid_pick(p.x, p.y, &cols, &rows), p.changed) << p.x << "," << p.y;
    EXPECT_EQ(QPoint(cols, rows), QPoint(p.cols, p.rows)) << p.x << "," << p.y;
  }
}

// Escape runs first. It stores nothing, so the Return pass starts from the same 5, 1 and 0 and can
// check the dialog's starting values again.
TEST_F(Settings, JigsawDialogStoresAllThreeOnOkAndNothingOnCancel) {
  project.jigsaw_difficulty = 5;
  project.jigsaw_edge_style = 1;
  project.jigsaw_rotation = 0;
  for (int answer : {Qt::Key_Escape, Qt::Key_Return}) {
    JigsawSettingsDialog dialog(nullptr);
    EXPECT_EQ(dialog.slider()->value(), 5);
    EXPECT_EQ(dialog.style(), 1);
    EXPECT_FALSE(dialog.rotationBox()->isChecked());
    dialog.show();
    dialog.slider()->setValue(8);
    dialog.rotationBox()->setChecked(true);
    const QRect strip = dialog.stripRect();
    // 383 pixels into the strip is its last pixel, which falls in the eighth cell.
    press(&dialog, strip.topLeft() + QPoint(383, 10));
    EXPECT_EQ(dialog.style(), 7);
    press(&dialog, strip.topLeft() + QPoint(384, 10));   // just right of the strip
    EXPECT_EQ(dialog.style(), 7);
    // 5 * 48 + 3 is three pixels into the sixth cell, which is style 5.
    press(&dialog, strip.topLeft() + QPoint(5 * 48 + 3, 40));
    EXPECT_EQ(dialog.style(), 5);
    if (answer == Qt::Key_Return) screenshot(&dialog, "settings_jigsaw_dialog");
    key(&dialog, answer);
    if (answer == Qt::Key_Escape) {
      // Cancel gives result 2 and OK gives 1, the same codes the hook and puzzle_settings_dialog
      // use below.
      EXPECT_EQ(dialog.result(), 2);
      EXPECT_EQ(project.jigsaw_difficulty, 5);
      EXPECT_EQ(project.jigsaw_edge_style, 1);
      EXPECT_EQ(project.jigsaw_rotation, 0);
    } else {
      EXPECT_EQ(dialog.result(), 1);
      EXPECT_EQ(project.jigsaw_difficulty, 8);
      EXPECT_EQ(project.jigsaw_edge_style, 5);
      EXPECT_EQ(project.jigsaw_rotation, 1);
    }
  }
}

// The blank starts on the last tile of 6 x 6. Shrinking to 4 x 4 must move it to 3,3, the last
// tile that still exists.
TEST_F(Settings, GridDialogFollowsTheDragAndShrinkingKeepsTheBlankInside) {
  project_set_grid(6, 6);
  project_set_blank_tile(5, 5);
  TileGridDialog dialog(nullptr);
  dialog.show();
  const QPoint corner = dialog.pictureRect().topLeft();
  // Column and row count from 1, and the point sits 15 pixels inside the cell. It is offset by the
  // picture's corner because the dialog receives coordinates local to itself.
  auto cell = [&](int c, int r) { return corner + QPoint(GRID_INSET + GRID_PITCH * (c - 1) + 15, GRID_INSET + GRID_PITCH * (r - 1) + 15); };
  EXPECT_EQ(dialog.label()->text(), "6 x 6");
  press(&dialog, cell(1, 1));
  EXPECT_EQ(dialog.label()->text(), "2 x 2");
  // A pick in the first row changes only the columns, so the 2 rows from the previous pick stay.
  press(&dialog, cell(5, 1));
  EXPECT_EQ(dialog.label()->text(), "5 x 2");

  // Held and dragged: every cell passed over sets the size at once; without the button nothing changes.
  press(&dialog, cell(3, 3));
  QStringList seen;
  for (int c = 3; c <= 7; c++) {
    mouse(&dialog, QEvent::MouseMove, cell(c, c - 1), Qt::LeftButton);
    seen << dialog.label()->text();
  }
  EXPECT_EQ(seen, QStringList({"3 x 2", "4 x 3", "5 x 4", "6 x 5", "7 x 6"}));
  // After the release, the move to 2,2 carries no button and must leave the size at 7 x 6.
  mouse(&dialog, QEvent::MouseButtonRelease, cell(7, 6), Qt::NoButton);
  mouse(&dialog, QEvent::MouseMove, cell(2, 2), Qt::NoButton);
  EXPECT_EQ(dialog.label()->text(), "7 x 6");
  EXPECT_EQ(project.tile_columns, 6) << "nothing is stored before OK";

  press(&dialog, cell(4, 4));
  EXPECT_EQ(QPoint(dialog.columns(), dialog.rows()), QPoint(4, 4));
  screenshot(&dialog, "settings_grid_dialog");
  key(&dialog, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(QPoint(project.tile_columns, project.tile_rows), QPoint(4, 4));
  EXPECT_EQ(QPoint(project.blank_column, project.blank_row), QPoint(3, 3));

  // The second dialog starts from the stored 4 x 4, and Escape leaves it unchanged even after
  // picking 8 x 8.
  TileGridDialog cancelled(nullptr);
  cancelled.show();
  press(&cancelled, cell(8, 8));
  key(&cancelled, Qt::Key_Escape);
  EXPECT_EQ(cancelled.result(), 2);
  EXPECT_EQ(QPoint(project.tile_columns, project.tile_rows), QPoint(4, 4));
}

// Records each dialog the hook is asked for and answers OK, so no real dialog runs. The test
// clears the list before it starts.
static QList<int> dialogs_opened;
static int answer_ok(int dialog) {
  dialogs_opened << dialog;
  return 1;
}

TEST_F(Settings, PuzzleSettingsOpensTheDialogOfTheKind) {
  settings_dialog_set_hook(answer_ok);
  dialogs_opened.clear();
  openStudio(KIND_JIGSAW);
  ImageButton *settings = band->page(PAGE_PICTURE)->button(CMD_GAME_SETTINGS);
  ASSERT_TRUE(settings);
  // A full press and release, then processEvents so that any work posted by the click has run
  // before the check.
  auto click = [&] {
    mouse(settings, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    mouse(settings, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton);
    QCoreApplication::processEvents();
  };
  click();
  band->goHome(false);
  band->startNewProject(KIND_TILE_SHUFFLE);
  click();
  EXPECT_EQ(dialogs_opened, QList<int>({DIALOG_JIGSAW_SETTINGS, DIALOG_TILE_GRID}));
  // Pair Match is answered with 2, the same code as a cancelled dialog.
  EXPECT_EQ(puzzle_settings_dialog(nullptr, KIND_PAIR_MATCH), 2);
}

TEST_F(Settings, PageSevenPicksTheBlankTileByClicking) {
  openStudio(KIND_TILE_SHUFFLE);
  band->showPage(PAGE_SCRAMBLE);
  StudioPageWidget *page = band->page(PAGE_SCRAMBLE);
  // Without a picture there are no tiles, so the blank keeps its 3,3.
  press(page, QPoint(100, 100));   // no picture: nothing to pick
  EXPECT_EQ(QPoint(project.blank_column, project.blank_row), QPoint(3, 3));

  insertSample();
  project_set_grid(5, 4);
  QRect place;
  ASSERT_FALSE(preview_picture(&place).isNull());
  // The last pixel column of the picture belongs to the last of the five columns, which is column
  // 4.
  press(page, place.topLeft() + QPoint(place.width() - 1, 0));   // last pixel column, top row
  EXPECT_EQ(QPoint(project.blank_column, project.blank_row), QPoint(4, 0));
  press(page, preview_tile_rect(place, 5, 4, 1, 2).center());
  EXPECT_EQ(QPoint(project.blank_column, project.blank_row), QPoint(1, 2));
  // One pixel left of the picture misses every tile, so the blank stays at 1,2.
  press(page, QPoint(place.x() - 1, place.y() + 5));   // beside the picture
  EXPECT_EQ(QPoint(project.blank_column, project.blank_row), QPoint(1, 2));
  screenshot(window, "settings_page7_blank_tile");
}

TEST_F(Settings, ScreenshotsOfThePiecePreview) {
  openStudio(KIND_JIGSAW);
  insertSample();
  project.jigsaw_difficulty = 3;
  // showPage is called after each style change, before the grab.
  for (int style : {0, 1, 5}) {
    project.jigsaw_edge_style = style;
    band->showPage(PAGE_PICTURE);
    screenshot(window, QString("settings_picture_page_style%1").arg(style).toUtf8().constData());
  }
}
