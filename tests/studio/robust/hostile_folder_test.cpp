// A projects folder full of broken, half-written and hostile project folders, taken through the real list
// (reading, painting offscreen, Open, Delete) and the real model (load, then save, rename): nothing hangs
// or crashes, nothing outside the projects folder is created or changed, and the user is told about a
// project that cannot open or lost files on the way in.
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "studio/kit/msgbox.h"
#include "studio/projects/storage.h"
#include "studio/projlist/projectlist.h"
#include "tests/studio/projlist/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &p) {
  std::string bytes;
  store_read_all(p.string(), bytes, -1);
  return bytes;
}

void write_file(const fs::path &p, const std::string &bytes) { store_write_all(p.string(), bytes.data(), (long)bytes.size()); }

// Every entry at and under top, links not followed: its type, size, modification time, and the bytes of
// files or the target of links. Equal states mean nothing was created, changed or touched.
std::map<std::string, std::string> tree_state(const fs::path &top) {
  std::map<std::string, std::string> state;
  auto note = [&](const fs::path &p) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) return;
    std::string &entry = state[fs::relative(p, top.parent_path()).string()];
    entry = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
            "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISREG(st.st_mode)) entry += " " + read_file(p);
    if (S_ISLNK(st.st_mode)) entry += " -> " + fs::read_symlink(p).string();
  };
  note(top);
  if (!fs::is_directory(fs::symlink_status(top))) return state;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) note(it->path());
  return state;
}

// A pipe that nobody writes: anything that opens it for reading and waits hangs the test.
void hang(int) {
  static const char text[] = "hostile folder test: stuck (a pipe or a giant file was read?)\n";
  if (write(2, text, sizeof text - 1) < 0) _exit(4);
  _exit(3);
}

QStringList boxes;
int answer_box(const QString &text, const QString &, int, bool *) {
  boxes << text;
  return ID_YES;
}

// What each folder of the hostile projects folder must come to.
enum Box { NO_BOX, CANNOT_OPEN, LATER_VERSION, LEFT_OUT };
struct Expect {
  const char *folder;
  bool listed;    // in the project list
  bool loads;     // project_load answers 1
  bool picture;   // and the picture survives it
  Box open_box;   // what the list's Open tells the user (for listed folders)
};
const Expect expected[] = {
    {"game_0", true, true, true, NO_BOX},               // a good project
    {"lost", true, true, true, NO_BOX},                 // retired by a stopped save, put back at start
    {"no_ini", true, false, false, CANNOT_OPEN},
    {"empty_ini", true, true, false, LATER_VERSION},    // no kind, so no page can take it
    {"garbage_ini", true, true, false, LATER_VERSION},
    {"truncated_ini", true, true, false, LATER_VERSION},
    {"giant_ini", true, false, false, CANNOT_OPEN},
    {"link_ini", true, false, false, CANNOT_OPEN},
    {"fifo_ini", true, false, false, CANNOT_OPEN},
    {"no_title", false, true, true, NO_BOX},
    {"big_title", true, true, true, NO_BOX},
    {"long_title", true, true, true, NO_BOX},
    {"binary_title", true, true, true, NO_BOX},
    {"link_title", false, true, true, NO_BOX},
    {"fifo_title", false, true, true, NO_BOX},
    {"no_image", true, true, false, LEFT_OUT},
    {"bad_image", true, true, false, LEFT_OUT},
    {"link_image", true, true, false, LEFT_OUT},
    {"fifo_image", true, true, false, LEFT_OUT},
    {"bad_preview", false, true, true, NO_BOX},
    {"huge_preview", false, true, true, NO_BOX},
    {"fifo_preview", false, true, true, NO_BOX},
    {"names", true, true, false, NO_BOX},              // names that leave the folder count as absent
    {"fifo_media", true, true, true, LEFT_OUT},        // music and completion text as pipes
    {"cards", true, true, false, LEFT_OUT},            // Pair Match: one good card among hostile ones
    {"linked_project", false, false, false, NO_BOX},   // a link to a project elsewhere
    {"dangling", false, false, false, NO_BOX},
    {"game_5", false, false, false, NO_BOX},           // a file, not a folder
};

class HostileFolder : public ProjectsScratch {
 protected:
  fs::path projects() { return fs::path(root) / "projects"; }
  fs::path elsewhere() { return fs::path(root) / "elsewhere"; }
  fs::path at(const char *folder) { return projects() / folder; }
  // A copy of the good project, to be damaged.
  fs::path clone(const char *folder) {
    fs::copy(at("game_0"), at(folder));
    return at(folder);
  }

  void build() {
    ASSERT_EQ(fixture_project(KIND_JIGSAW, "Good", photo), "game_0");
    const std::string good_ini = read_file(at("game_0") / "create.ini");
    ASSERT_GT(good_ini.size(), 100u);

    // Elsewhere: what links point at; it must come through byte for byte, times included.
    fs::create_directories(elsewhere());
    fs::copy_file(photo, elsewhere() / "secret.jpg");
    write_file(elsewhere() / "keep.txt", "precious");
    write_file(elsewhere() / "create.ini", good_ini);
    fs::copy(at("game_0"), elsewhere() / "project");

    // Leftovers of stopped saves.
    fs::create_directories(at(".orv-save-game_0"));
    write_file(at(".orv-save-game_0") / "create.ini", good_ini.substr(0, 50));
    fs::copy(at("game_0"), at(".orv-old-lost"));
    fs::create_directory_symlink(elsewhere() / "project", at(".orv-save-linked"));

    fs::remove(clone("no_ini") / "create.ini");
    write_file(clone("empty_ini") / "create.ini", "");
    std::string garbage;
    for (int i = 0; i < 4096; i++) garbage += (char)((i * 7919 + i / 13) % 256);
    write_file(clone("garbage_ini") / "create.ini", garbage + "\n[MAIN\n=\n[]=x\n" + garbage);
    write_file(clone("truncated_ini") / "create.ini", good_ini.substr(0, 13));
    write_file(clone("giant_ini") / "create.ini", good_ini + std::string(2 << 20, 'x'));
    fs::remove(clone("link_ini") / "create.ini");
    fs::create_symlink(elsewhere() / "create.ini", at("link_ini") / "create.ini");
    fs::remove(clone("fifo_ini") / "create.ini");
    ASSERT_EQ(mkfifo((at("fifo_ini") / "create.ini").c_str(), 0600), 0);

    fs::remove(clone("no_title") / "@Title.txt");
    std::string lines;
    while (lines.size() < (1 << 20)) lines += "A very long title line\r\n";
    write_file(clone("big_title") / "@Title.txt", lines);
    std::string accents;
    while (accents.size() < 100 * 1024) accents += "\xC3\xA9t\xC3\xA9 ";   // no line end; cut inside a character
    write_file(clone("long_title") / "@Title.txt", accents);
    std::string bytes;
    for (int i = 1; i <= 256; i++) bytes += (char)(i % 256);   // the zero last: the title ends there
    write_file(clone("binary_title") / "@Title.txt", bytes);
    fs::remove(clone("link_title") / "@Title.txt");
    fs::create_symlink(elsewhere() / "keep.txt", at("link_title") / "@Title.txt");
    fs::remove(clone("fifo_title") / "@Title.txt");
    ASSERT_EQ(mkfifo((at("fifo_title") / "@Title.txt").c_str(), 0600), 0);

    fs::remove(clone("no_image") / "image.jpg");
    write_file(clone("bad_image") / "image.jpg", "\xFF\xD8 not a picture");
    fs::remove(clone("link_image") / "image.jpg");
    fs::create_symlink(elsewhere() / "secret.jpg", at("link_image") / "image.jpg");
    fs::remove(clone("fifo_image") / "image.jpg");
    ASSERT_EQ(mkfifo((at("fifo_image") / "image.jpg").c_str(), 0600), 0);

    write_file(clone("bad_preview") / "@preview.bmp", "BM not a bitmap");
    std::string huge("BM", 2);   // a header claiming 30000 x 30000 pixels in 54 bytes
    huge.resize(54, '\0');
    huge[10] = 54, huge[14] = 40, huge[18] = 0x30, huge[19] = 0x75, huge[22] = 0x30, huge[23] = 0x75, huge[26] = 1, huge[28] = 24;
    write_file(clone("huge_preview") / "@preview.bmp", huge);
    fs::remove(clone("fifo_preview") / "@preview.bmp");
    ASSERT_EQ(mkfifo((at("fifo_preview") / "@preview.bmp").c_str(), 0600), 0);

    write_file(clone("names") / "create.ini",
               "[MAIN]\r\ntype=0\r\nimage=../../elsewhere/secret.jpg\r\nbckgmusic=/etc/passwd\r\nfinalmusic=..\r\n"
               "mem_tail=" + (elsewhere() / "secret.jpg").string() + "\r\nmem_hash_0=0123\r\n");
    fs::copy_file(elsewhere() / "secret.jpg", at("names") / "mem_0.jpg");   // card 0 without a card back kind

    std::string with_music = good_ini;
    const size_t music = with_music.find("bckgmusic=\r\n");
    ASSERT_NE(music, std::string::npos);
    write_file(clone("fifo_media") / "create.ini", with_music.insert(music + 10, "bckgmusic.wav"));
    ASSERT_EQ(mkfifo((at("fifo_media") / "bckgmusic.wav").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((at("fifo_media") / "final.txt").c_str(), 0600), 0);

    std::string cards = "[MAIN]\r\ntype=2\r\nmem_tail=mem_tail.jpg\r\n";
    for (int i = 0; i < 3; i++) cards += "mem_hash_" + std::to_string(i) + "=00112233445566778899aabbccddeef" + std::to_string(i) + "\r\n";
    write_file(clone("cards") / "create.ini", cards);
    fs::remove(at("cards") / "image.jpg");
    fs::create_symlink(elsewhere() / "secret.jpg", at("cards") / "mem_0.jpg");
    ASSERT_EQ(mkfifo((at("cards") / "mem_1.jpg").c_str(), 0600), 0);
    fs::copy_file(photo, at("cards") / "mem_2.jpg");
    ASSERT_EQ(mkfifo((at("cards") / "mem_tail.jpg").c_str(), 0600), 0);

    fs::create_directory_symlink(elsewhere() / "project", at("linked_project"));
    fs::create_directory_symlink(elsewhere() / "gone", at("dangling"));
    write_file(at("game_5"), "a file where a folder would be");
  }
};

TEST_F(HostileFolder, ListsOpensAndSavesWithoutTouchingAnythingElse) {
  signal(SIGALRM, hang);
  alarm(240);
  build();
  const auto outside = tree_state(elsewhere());
  const auto photo_before = tree_state(fs::path(photo));

  // Start-up: the leftovers go, a retired project whose save stopped comes back, links are not followed.
  ASSERT_TRUE(project_folders_init_at(projects().c_str(), (fs::path(root) / "work").c_str()));
  std::set<std::string> present;
  for (auto &e : fs::directory_iterator(projects())) present.insert(e.path().filename().string());
  std::set<std::string> names;
  for (const Expect &e : expected) names.insert(e.folder);
  EXPECT_EQ(present, names);

  // The list: reading, and painting every tile (offscreen).
  studio_msgbox_set_hook(answer_box);
  ProjectList list(nullptr);
  ProjectList::Studio host;
  host.kind_installed = [](int kind) { return kind >= 0 && kind <= 2; };
  host.open = [](const char *folder) { project_load(folder); };
  list.setStudio(host);
  list.resize(630, 372);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  list.reload();
  std::set<std::string> listed, want_listed;
  for (int i = 0; i < list.count(); i++) {
    listed.insert(list.item(i).folder);
    EXPECT_LE(list.item(i).preview.width(), PROJLIST_PREVIEW_W) << list.item(i).folder;
    EXPECT_LE(list.item(i).preview.height(), PROJLIST_PREVIEW_H) << list.item(i).folder;
  }
  for (const Expect &e : expected)
    if (e.listed) want_listed.insert(e.folder);
  EXPECT_EQ(listed, want_listed);
  for (int top = 0;; top += list.viewport()->height()) {   // every row painted, page by page
    list.verticalScrollBar()->setValue(top);
    const QImage shown = list.viewport()->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    if (top == 0) {
      QDir().mkpath(SUITE_SCREENSHOT_DIR);
      shown.save(QString(SUITE_SCREENSHOT_DIR) + "/studio_hostile_list.png");
    }
    if (list.scrollPosition() >= list.verticalScrollBar()->maximum()) break;
  }

  // Open from the list: a project that cannot open says so; one that lost files on the way in says which.
  projlist_set_menu_hook([](const QPoint &) { return 0; });   // a right click only selects
  for (int i = 0; i < list.count(); i++) {
    const std::string folder = list.item(i).folder;
    const Expect *e = nullptr;
    for (const Expect &x : expected)
      if (folder == x.folder) e = &x;
    ASSERT_TRUE(e);
    boxes.clear();
    list.verticalScrollBar()->setValue(projlist_tile(i, list.viewport()->width()).top() - PROJLIST_MARGIN);
    const QPoint inside = projlist_tile(i, list.viewport()->width()).translated(0, -list.scrollPosition()).center();
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, inside);
    ASSERT_EQ(list.selected(), i) << folder;
    list.runCommand(PROJLIST_OPEN);
    switch (e->open_box) {
      case NO_BOX: EXPECT_TRUE(boxes.isEmpty()) << folder << ": " << boxes.join("|").toStdString(); break;
      case CANNOT_OPEN: EXPECT_EQ(boxes, QStringList(QString(TEXT_CANNOT_OPEN).arg(list.item(i).title))) << folder; break;
      case LATER_VERSION: EXPECT_EQ(boxes, QStringList(TEXT_LATER_VERSION)) << folder; break;
      case LEFT_OUT:
        ASSERT_EQ(boxes.size(), 1) << folder;
        EXPECT_TRUE(boxes[0].startsWith(QString(TEXT_LEFT_OUT).arg(list.item(i).title, ""))) << boxes[0].toStdString();
        break;
    }
  }

  // The model: every folder loads or refuses as expected; what loads saves back whole, as its own files.
  for (const Expect &e : expected) {
    EXPECT_EQ(project_load(e.folder), e.loads ? 1 : 0) << e.folder;
    if (!e.loads) {
      EXPECT_STREQ(project.folder, "") << e.folder;
      continue;
    }
    EXPECT_EQ(project.picture[0] != 0, e.picture) << e.folder;
    const std::string title = project.title;
    ASSERT_EQ(project_save_into(e.folder), 1) << e.folder;
    for (auto &f : fs::directory_iterator(at(e.folder)))
      EXPECT_TRUE(f.is_regular_file() && !f.is_symlink()) << e.folder << "/" << f.path().filename();
    ASSERT_EQ(project_load(e.folder), 1) << e.folder;
    EXPECT_EQ(project.picture[0] != 0, e.picture) << e.folder;
    EXPECT_EQ(project.title, title) << e.folder;
    EXPECT_STREQ(project_load_left_out(), "") << e.folder;
  }
  // The cards project kept its one good card.
  ASSERT_EQ(project_load("cards"), 1);
  EXPECT_EQ(project.cards[0].thumbnail, nullptr);
  EXPECT_EQ(project.cards[1].thumbnail, nullptr);
  EXPECT_NE(project.cards[2].thumbnail, nullptr);
  project_clear();

  // Writes through links are refused or replace the link: never the file or folder it names.
  EXPECT_EQ(project_save_into("linked_project"), 0);
  EXPECT_EQ(project_create_folder("linked_project"), 0);
  EXPECT_EQ(project_write_title("linked_project", "Mine now"), 0);
  char folder[PROJECT_NAME_MAX];
  project_allocate_folder(folder, (int)sizeof folder);
  EXPECT_STREQ(folder, "game_1");
  fs::create_directory_symlink(elsewhere() / "project", at("game_1"));
  fs::create_directory_symlink(elsewhere() / "gone", at("game_2"));
  project_allocate_folder(folder, (int)sizeof folder);
  EXPECT_STREQ(folder, "game_3");   // links and files are never chosen for a new save

  // Delete everything the list shows, then what it does not.
  list.verticalScrollBar()->setValue(0);
  for (int left = list.count(); left > 0; left--) {
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, projlist_tile(0, list.viewport()->width()).center());
    list.runCommand(PROJLIST_DELETE);
  }
  EXPECT_EQ(list.count(), 0);
  projlist_set_menu_hook(nullptr);
  for (auto &e : fs::directory_iterator(projects())) project_remove_folder(e.path().filename().c_str());
  list.reload();
  EXPECT_EQ(list.count(), 0);
  studio_msgbox_set_hook(nullptr);

  EXPECT_EQ(tree_state(elsewhere()), outside);
  EXPECT_EQ(tree_state(fs::path(photo)), photo_before);
  alarm(0);
}

// Rename writes the title beside the old one and renames it in: a link in its place is replaced, and the
// file it named stays as it was.
TEST_F(HostileFolder, RenameReplacesALinkedTitleInsteadOfWritingThroughIt) {
  ASSERT_EQ(fixture_project(KIND_JIGSAW, "Good", photo), "game_0");
  fs::create_directories(elsewhere());
  write_file(elsewhere() / "keep.txt", "precious");
  fs::remove(at("game_0") / "@Title.txt");
  fs::create_symlink(elsewhere() / "keep.txt", at("game_0") / "@Title.txt");
  const auto outside = tree_state(elsewhere());
  char title[PROJECT_TITLE_MAX];
  EXPECT_EQ(project_read_title("game_0", title, (int)sizeof title), 0);   // a link is not the folder's title
  EXPECT_EQ(project_write_title("game_0", "Renamed"), 1);
  EXPECT_FALSE(fs::is_symlink(at("game_0") / "@Title.txt"));
  EXPECT_EQ(read_file(at("game_0") / "@Title.txt"), "Renamed");
  EXPECT_EQ(tree_state(elsewhere()), outside);
  // A folder in the title's place cannot be replaced: the rename reports the failure.
  fs::remove(at("game_0") / "@Title.txt");
  fs::create_directory(at("game_0") / "@Title.txt");
  fs::create_directory(at("game_0") / "@Title.txt" / "inner");
  EXPECT_EQ(project_write_title("game_0", "Again"), 0);
  EXPECT_TRUE(fs::is_directory(at("game_0") / "@Title.txt" / "inner"));
}

}  // namespace
