// The project list control and its page offscreen: painting, the click rule, the kind test, Rename,
// Delete, Play/Email/Export around the loaded project, scrolling, and the page in the studio window.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

#include "studio/kit/dialog.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/textinput.h"
#include "studio/projects/project.h"
#include "studio/projlist/projectlist.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"
#include "studio/shell/page.h"
#include "studio/shell/page_projects.h"
#include "tests/studio/projlist/scratch.h"

namespace fs = std::filesystem;

// Boxes, the text prompt and the item menu answer from a script and are recorded.
struct Script {
  QStringList boxes, captions;
  QList<int> flags;
  int box_answer = ID_YES;
  QString typed;
  QStringList typed_first;   // answers before typed, one per prompt
  int input_answer = ID_OK;
  int menus = 0, menu_answer = 0;
};
static Script script;
static int answer_box(const QString &text, const QString &caption, int flags, bool *) {
  script.boxes << text;
  script.captions << caption;
  script.flags << flags;
  return script.box_answer;
}
static int answer_input(const QString &, QString &text) {
  text = script.typed_first.isEmpty() ? script.typed : script.typed_first.takeFirst();
  return script.input_answer;
}
static int answer_menu(const QPoint &) {
  script.menus++;
  return script.menu_answer;
}

class ProjList : public ProjectsScratch {
 protected:
  void SetUp() override {
    ProjectsScratch::SetUp();
    script = Script();
    studio_msgbox_set_hook(answer_box);
    text_input_set_hook(answer_input);
    projlist_set_menu_hook(answer_menu);
    // The help page goes to a stand-in opener that notes the address.
    QDir(dir.path()).mkpath("bin");
    QFile opener(dir.path() + "/bin/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(("#!/bin/sh\necho \"$1\" >> '" + root + "/opened.txt'\n").c_str());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    saved_path = qgetenv("PATH");
    qputenv("PATH", QByteArray(root.c_str()) + "/bin:" + saved_path);
  }
  void TearDown() override {
    delete list;
    ProjectsScratch::TearDown();
    studio_msgbox_set_hook(nullptr);
    text_input_set_hook(nullptr);
    projlist_set_menu_hook(nullptr);
    qputenv("PATH", saved_path);
  }

  // A list of its own, 630 x 372 as on the page, shown; opening and the three actions are recorded.
  void makeList(bool pair_match_installed = true) {
    list = new ProjectList(nullptr);
    list->resize(630, 372);
    ProjectList::Studio host;
    host.kind_installed = [pair_match_installed](int kind) { return kind == 0 || kind == 1 || (kind == 2 && pair_match_installed); };
    host.open = [this](const char *folder) { opened << folder; };
    host.play = [this](QWidget *) { acted << QString("play %1 %2").arg(project.title).arg(project.kind); };
    host.email = [this](QWidget *) { acted << QString("email %1 %2").arg(project.title).arg(project.kind); };
    host.export_game = [this](QWidget *) { acted << QString("export %1 %2").arg(project.title).arg(project.kind); };
    list->setStudio(host);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    list->reload();
    QCoreApplication::processEvents();
  }
  int indexOf(const QString &title) {
    for (int i = 0; i < list->count(); i++)
      if (list->item(i).title == title) return i;
    return -1;
  }
  QRect tileOf(int index) {
    return projlist_tile(index, list->viewport()->width()).translated(0, -list->scrollPosition());
  }
  void press(const QPoint &at, Qt::MouseButton button = Qt::LeftButton) {
    QWidget *v = list->viewport();
    QMouseEvent event(QEvent::MouseButtonPress, at, v->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(v, &event);
    QCoreApplication::processEvents();
  }
  void select(const QString &title) {
    const int index = indexOf(title);
    ASSERT_GE(index, 0) << title.toStdString();
    script.menu_answer = 0;
    press(tileOf(index).topLeft() + QPoint(60, 60), Qt::RightButton);
    ASSERT_EQ(list->selected(), index);
  }
  QString opened_addresses() {
    QFile file(QString::fromStdString(root + "/opened.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
  }

  QByteArray saved_path;
  ProjectList *list = nullptr;
  QStringList opened, acted;
};

TEST_F(ProjList, NoProjectsShowsOnlyTheGreyBackground) {
  makeList();
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
  const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shown.isNull());
  int other = 0;
  for (int y = 0; y < shown.height(); y++)
    for (int x = 0; x < shown.width(); x++) other += shown.pixel(x, y) != qRgb(210, 210, 210);
  EXPECT_EQ(other, 0);
}

// The dark pixels of the title line of a tile: their leftmost and rightmost columns.
static void title_ink(const QImage &shown, const QRect &tile, int *left, int *right) {
  *left = 10000, *right = -1;
  for (int y = tile.bottom() - 16; y <= tile.bottom(); y++)
    for (int x = tile.left(); x <= tile.right(); x++)
      if (qGray(shown.pixel(x, y)) < 90) *left = qMin(*left, x), *right = qMax(*right, x);
}

TEST_F(ProjList, ShortTitleCentredLongTitleLeftAlignedAndCut) {
  fixture_project(KIND_JIGSAW, "Sun", photo);
  fixture_project(KIND_JIGSAW, "Our summer holiday at the lake with grandma and grandpa", photo);
  makeList();
  ASSERT_EQ(list->count(), 2);
  const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int left, right;
  const QRect short_tile = tileOf(indexOf("Sun"));
  const QRect room = projlist_title_room(short_tile);
  title_ink(shown, short_tile, &left, &right);
  ASSERT_GE(right, left);
  EXPECT_LE(std::abs((left - room.left()) - (room.right() - right)), 2) << left << " " << right;

  const QRect long_tile = tileOf(indexOf("Our summer holiday at the lake with grandma and grandpa"));
  const QRect long_room = projlist_title_room(long_tile);
  title_ink(shown, long_tile, &left, &right);
  EXPECT_LE(left - long_room.left(), 2);        // starts at the left edge
  EXPECT_GE(right, long_room.right() - 3);      // runs to the right edge
  EXPECT_LE(right, long_room.right());          // and is cut there
}

TEST_F(ProjList, MenuGlyphOpensTheMenuAnywhereElseOpensTheProject) {
  const std::string folder = fixture_project(KIND_JIGSAW, "Beach", photo);
  makeList();
  const QRect tile = tileOf(0);
  press(tile.topLeft() + QPoint(115, 5));   // the glyph
  EXPECT_EQ(script.menus, 1);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(list->selected(), 0);
  press(tile.topLeft() + QPoint(100, 5));   // left of the glyph
  press(tile.topLeft() + QPoint(115, 40));  // below it
  EXPECT_EQ(script.menus, 1);
  EXPECT_EQ(opened, QStringList({QString::fromStdString(folder), QString::fromStdString(folder)}));
  press(tile.topLeft() + QPoint(60, 60), Qt::RightButton);   // the right button: the menu anywhere
  EXPECT_EQ(script.menus, 2);
  press(QPoint(400, 300), Qt::RightButton);                  // empty space: nothing
  press(QPoint(400, 300));
  EXPECT_EQ(script.menus, 2);
  EXPECT_EQ(opened.size(), 2);
  script.menu_answer = PROJLIST_OPEN;                        // Open from the menu
  press(tile.topLeft() + QPoint(120, 2));
  EXPECT_EQ(opened.size(), 3);
}

TEST_F(ProjList, KindWithoutItsCabinetGetsTheLaterVersionMessage) {
  fixture_project(KIND_PAIR_MATCH, "Cards", photo);
  makeList(false);
  select("Cards");
  script.box_answer = ID_CANCEL;
  for (int command : {PROJLIST_OPEN, PROJLIST_PLAY, PROJLIST_EMAIL, PROJLIST_EXPORT}) list->runCommand(command);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(acted.isEmpty());
  EXPECT_EQ(project.kind, KIND_NONE);   // nothing was loaded
  ASSERT_EQ(script.boxes.size(), 4);
  EXPECT_EQ(script.boxes[0], TEXT_LATER_VERSION);
  EXPECT_EQ(script.flags[0], MB_OKCANCEL | MB_ICONEXCLAMATION);
  EXPECT_TRUE(opened_addresses().isEmpty());
  script.box_answer = ID_OK;   // OK opens the local help's troubleshooting page
  QDir(dir.path()).mkpath("help");
  QFile page(dir.path() + "/help/troubleshooting.html");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  help_set_folder(dir.path() + "/help");
  list->runCommand(PROJLIST_OPEN);
  help_set_folder(QString());
  EXPECT_EQ(opened_addresses(), QUrl::fromLocalFile(dir.path() + "/help/troubleshooting.html").toString());
  EXPECT_TRUE(opened.isEmpty());
}

// Rename as Save: an empty name is refused and asked again, a name another project has asks whether to
// replace it (No keeps both, Yes removes the other), and Cancel keeps the title.
TEST_F(ProjList, RenameRefusesEmptyTitlesAndAsksBeforeReplacing) {
  const std::string a = fixture_project(KIND_JIGSAW, "Beach", photo);
  const std::string b = fixture_project(KIND_TILE_SHUFFLE, "Garden", photo);
  makeList();
  char title[PROJECT_TITLE_MAX];
  select("Beach");
  script.typed_first = {"", "   "};
  script.typed = "  Holiday ";
  list->runCommand(PROJLIST_RENAME);
  EXPECT_EQ(script.boxes, QStringList({"Please enter a name for the project.", "Please enter a name for the project."}));
  ASSERT_TRUE(project_read_title(a.c_str(), title, (int)sizeof title));
  EXPECT_STREQ(title, "Holiday");

  script.boxes.clear();
  script.box_answer = ID_CANCEL;   // No
  script.typed = "HOLIDAY";
  select("Garden");
  list->runCommand(PROJLIST_RENAME);
  ASSERT_EQ(script.boxes.size(), 1);
  EXPECT_TRUE(script.boxes[0].startsWith("A project with this name already exists."));
  ASSERT_TRUE(project_read_title(b.c_str(), title, (int)sizeof title));
  EXPECT_STREQ(title, "Garden");

  script.box_answer = ID_YES;
  list->runCommand(PROJLIST_RENAME);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0).title, "HOLIDAY");
  EXPECT_FALSE(fs::exists(fs::path(project_projects_folder()) / a));
  ASSERT_TRUE(project_read_title(b.c_str(), title, (int)sizeof title));
  EXPECT_STREQ(title, "HOLIDAY");

  script.boxes.clear();
  select("HOLIDAY");
  script.typed = "Holiday";   // its own name in other letters: nothing to replace
  list->runCommand(PROJLIST_RENAME);
  EXPECT_TRUE(script.boxes.isEmpty());
  EXPECT_EQ(list->item(0).title, "Holiday");
  script.typed = "Never";
  script.input_answer = ID_CANCEL;   // Cancel keeps the title
  list->runCommand(PROJLIST_RENAME);
  EXPECT_EQ(list->item(0).title, "Holiday");
}

TEST_F(ProjList, DeleteAsksThenRemovesTheFolder) {
  const std::string beach = fixture_project(KIND_JIGSAW, "Beach", photo);
  fixture_project(KIND_JIGSAW, "Garden", photo);
  makeList();
  select("Beach");
  script.box_answer = ID_NONE + 2;   // No
  list->runCommand(PROJLIST_DELETE);
  EXPECT_EQ(list->count(), 2);
  EXPECT_TRUE(fs::exists(fs::path(project_projects_folder()) / beach));
  ASSERT_EQ(script.boxes.size(), 1);
  EXPECT_EQ(script.boxes[0], "Would you like to remove Beach?");
  EXPECT_EQ(script.captions[0], "Delete");
  EXPECT_EQ(script.flags[0], MB_YESNO | MB_ICONQUESTION);

  script.box_answer = ID_YES;
  list->runCommand(PROJLIST_DELETE);
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0).title, "Garden");
  EXPECT_EQ(list->selected(), -1);
  EXPECT_FALSE(fs::exists(fs::path(project_projects_folder()) / beach));
  list->runCommand(PROJLIST_DELETE);   // no selection: nothing
  EXPECT_EQ(script.boxes.size(), 2);
}

TEST_F(ProjList, PlayKeepsTheProjectEmailAndExportClearItAgain) {
  fixture_project(KIND_TILE_SHUFFLE, "Garden", photo);
  makeList();
  select("Garden");
  list->runCommand(PROJLIST_PLAY);
  EXPECT_EQ(acted, QStringList({"play Garden 1"}));
  EXPECT_EQ(project.kind, KIND_TILE_SHUFFLE);   // stays open while the user is on the page
  list->runCommand(PROJLIST_EMAIL);
  EXPECT_EQ(project.kind, KIND_NONE);
  list->runCommand(PROJLIST_EXPORT);
  EXPECT_EQ(project.kind, KIND_NONE);
  EXPECT_EQ(acted, QStringList({"play Garden 1", "email Garden 1", "export Garden 1"}));
  EXPECT_TRUE(script.boxes.isEmpty());
  // A project file lost after listing: every command says so and stops without acting or loading.
  fs::remove(fs::path(project_projects_folder()) / list->item(0).folder / "create.ini");
  for (int command : {PROJLIST_OPEN, PROJLIST_PLAY, PROJLIST_EMAIL, PROJLIST_EXPORT}) list->runCommand(command);
  EXPECT_EQ(acted.size(), 3);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(script.boxes, QStringList(4, QString(TEXT_CANNOT_OPEN).arg("Garden")));
  EXPECT_EQ(script.flags[0], MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(ProjList, ScrollingByRowsRepaintsOnlyWhatMoved) {
  const std::string first = fixture_project(KIND_JIGSAW, "Project 0", photo);
  fixture_copies(first, 29);   // 30 projects: 8 rows
  makeList();
  QScrollBar *bar = list->verticalScrollBar();
  ASSERT_EQ(bar->maximum(), projlist_scroll_max(30, list->viewport()->width(), list->viewport()->height()));
  ASSERT_GT(bar->maximum(), 3 * PROJLIST_PITCH_Y);
  QTest::qWait(50);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->scrollPosition(), PROJLIST_PITCH_Y);
  EXPECT_LE(list->lastPaintArea().height(), PROJLIST_PITCH_Y);   // the band that came into view
  EXPECT_LE(list->lastPaintTiles(), 8);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->scrollPosition(), 2 * PROJLIST_PITCH_Y);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(list->scrollPosition(), PROJLIST_PITCH_Y);
  QWheelEvent wheel(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list->viewport(), &wheel);
  EXPECT_EQ(list->scrollPosition(), 2 * PROJLIST_PITCH_Y);   // one row per notch
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  // Scrolled by the position: a click hits the tile under the pointer.
  const int last = list->count() - 1;
  press(tileOf(last).center(), Qt::RightButton);
  EXPECT_EQ(list->selected(), last);
}

// The page inside the studio window: reached from the home page, reloaded on every visit, Open goes to
// the first edit page, Back clears the project. Saves a screenshot of a dozen projects.
TEST_F(ProjList, PageInTheStudio) {
  const char *titles[] = {"Beach", "Garden", "Birthday cards", "Mountains", "Our summer holiday at the lake",
                          "Grandma", "Snow", "Puppies", "Lighthouse", "City at night", "Autumn", "From Anna"};
  const QColor colours[] = {QColor(40, 120, 200), QColor(70, 160, 70), QColor(210, 90, 60), QColor(110, 110, 170)};
  std::string folders[12];
  for (int i = 0; i < 12; i++) {
    const std::string picture = fixture_photo(root + "/p" + std::to_string(i) + ".jpg", colours[i % 4], 120 + 40 * (i % 3), 120);
    folders[i] = fixture_project(i % 3, titles[i], picture);
  }
  fixture_as_installed(folders[11]);
  const bool installed[3] = {true, true, true};
  StudioWindow window(QRect(0, 0, 800, 600));
  window.buildStudio(installed);
  HeaderBand *band = window.studio();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ImageButton *projects = band->page(PAGE_SELECT)->button(CMD_PROJECTS);
  ASSERT_TRUE(projects);
  emit projects->command(CMD_PROJECTS);
  QCoreApplication::processEvents();
  ASSERT_EQ(band->currentPage(), PAGE_PROJECTS);
  ProjectList *page_list = static_cast<PageProjects *>(band->page(PAGE_PROJECTS))->list();
  ASSERT_EQ(page_list->count(), 12);
  EXPECT_EQ(page_list->geometry(), QRect(10, 19, 630, 372));

  const QImage shot = window.grab().toImage();
  const QString shots = SUITE_SCREENSHOT_DIR;
  QDir().mkpath(shots);
  EXPECT_TRUE(shot.save(shots + "/studio_project_list.png"));

  // Back clears the project and goes home; the next visit lists a project saved meanwhile.
  project_load(folders[0].c_str());
  emit band->page(PAGE_PROJECTS)->button(CMD_BACK)->command(CMD_BACK);
  EXPECT_EQ(band->currentPage(), PAGE_SELECT);
  EXPECT_EQ(project.kind, KIND_NONE);
  fixture_project(KIND_JIGSAW, "New one", photo);
  emit projects->command(CMD_PROJECTS);
  EXPECT_EQ(page_list->count(), 13);

  // A left click on a Pair Match tile opens it on its first edit page.
  int cards = -1;
  for (int i = 0; i < page_list->count(); i++)
    if (page_list->item(i).title == "Birthday cards") cards = i;
  ASSERT_GE(cards, 0);
  QWidget *v = page_list->viewport();
  const QPoint at = projlist_tile(cards, v->width()).translated(0, -page_list->scrollPosition()).center();
  QMouseEvent click(QEvent::MouseButtonPress, at, v->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(v, &click);
  EXPECT_EQ(band->currentPage(), PAGE_MEM);
  EXPECT_STREQ(project.title, "Birthday cards");
}
