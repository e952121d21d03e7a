// The project list without widgets: tile geometry, the click rule, the scroll range, and reading folders
// that come from other people (launcher-installed names, broken, huge or missing files).

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/profile.h"
#include "studio/projlist/projlist.h"
#include "tests/studio/projlist/scratch.h"

namespace fs = std::filesystem;

// The control is 630 wide with a one-pixel border: its client area is 628 wide.
enum { CLIENT_W = 628, CLIENT_H = 370 };

TEST(ProjListGeometry, TilesFourPerRowAtTheirPitch) {
  EXPECT_EQ(projlist_columns(CLIENT_W), 4);
  EXPECT_EQ(projlist_columns(CLIENT_W - 17), 4);   // with the scroll bar shown
  EXPECT_EQ(projlist_columns(100), 1);             // never fewer than one
  EXPECT_EQ(projlist_tile(0, CLIENT_W), QRect(10, 10, 125, 119));
  EXPECT_EQ(projlist_tile(3, CLIENT_W), QRect(415, 10, 125, 119));
  EXPECT_EQ(projlist_tile(4, CLIENT_W), QRect(10, 139, 125, 119));   // the fifth starts the second row
  EXPECT_EQ(projlist_tile(2, 100), QRect(10, 268, 125, 119));
}

TEST(ProjListGeometry, ClickRuleMenuGlyphOrOpen) {
  struct Case {
    int x, y;   // in the content, for six items four to a row
    int item;
    bool menu;
  } cases[] = {
      {10 + 110, 10 + 0, 0, true},      // just right of x offset 109, top row
      {10 + 124, 10 + 15, 0, true},     // the glyph's far corner
      {10 + 109, 10 + 5, 0, false},     // offset 109 itself opens
      {10 + 120, 10 + 16, 0, false},    // 16 below the top opens
      {10 + 60, 10 + 60, 0, false},     // the preview opens
      {145 + 115, 139 + 3, 5, true},    // second row, second column
      {10 + 130, 10 + 20, -1, false},   // the gap between two tiles
      {5, 5, -1, false},                // the margin
      {280 + 20, 139 + 20, -1, false},  // where a seventh item would be
  };
  for (const Case &c : cases) {
    bool menu = !c.menu;
    EXPECT_EQ(projlist_hit(6, CLIENT_W, c.x, c.y, &menu), c.item) << c.x << "," << c.y;
    EXPECT_EQ(menu, c.menu) << c.x << "," << c.y;
  }
}

TEST(ProjListGeometry, ScrollRangeEndsBelowTheLastTile) {
  EXPECT_EQ(projlist_scroll_max(0, CLIENT_W, CLIENT_H), 0);
  EXPECT_EQ(projlist_scroll_max(8, CLIENT_W, CLIENT_H), 0);   // two rows fit
  // 300 projects: 75 rows; the last ends at 9675, 11 pixels above the bottom at the end of the range.
  const int max = projlist_scroll_max(300, CLIENT_W - 17, CLIENT_H);
  EXPECT_EQ(max, 9675 - CLIENT_H + 11);
  EXPECT_EQ(projlist_tile(299, CLIENT_W - 17).bottom() + 1 - max, CLIENT_H - 11);
}

TEST(ProjListGeometry, TitleAndPreviewPlaces) {
  const QRect tile(145, 139, 125, 119);
  EXPECT_EQ(projlist_preview_at(tile, QSize(116, 87)), QPoint(149, 155));
  EXPECT_EQ(projlist_preview_at(tile, QSize(66, 87)), QPoint(174, 155));   // a portrait one
  EXPECT_EQ(projlist_title_room(tile), QRect(148, 139, 119, 116));
  EXPECT_TRUE(projlist_title_centred(124));
  EXPECT_FALSE(projlist_title_centred(125));
  EXPECT_EQ(projlist_kind_icon(0), 130);
  EXPECT_EQ(projlist_kind_icon(1), 132);
  EXPECT_EQ(projlist_kind_icon(2), 131);
  EXPECT_EQ(projlist_kind_icon(3), 0);
  EXPECT_EQ(projlist_kind_icon(-1), 0);
}

TEST(ProjListTitle, KeptWithinTheTitleFileWithoutSplittingCharacters) {
  EXPECT_EQ(projlist_title_bytes("Beach 2026"), "Beach 2026");
  const std::string e_acute = "\xC3\xA9";
  // 1022 characters of two bytes each: 511 of them fit into 1023 bytes.
  const std::string cut = projlist_title_bytes(QString(1022, QChar(0xE9)));
  EXPECT_EQ(cut.size(), 1022u);
  EXPECT_EQ(cut.substr(cut.size() - 2), e_acute);
}

// What a typed name becomes as a title; nothing left refuses it.
TEST(ProjListTitle, TypedNamesAndEmptyTitles) {
  const struct { const char *typed, *title; int ok; } cases[] = {
      {"Rose for Oma", "Rose for Oma", 1},
      {"  Rose  ", "Rose", 1},
      {"Rose\r\nfor\tOma", "Rose  for Oma", 1},
      {"", "", 0},
      {"   ", "", 0},
      {"\t\r\n", "", 0},
      {"\x7F", "", 0},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 1},
  };
  for (const auto &c : cases) {
    char out[PROJECT_TITLE_MAX] = "junk";
    EXPECT_EQ(project_title_from_typed(c.typed, out, (int)sizeof out), c.ok) << c.typed;
    EXPECT_STREQ(out, c.title) << c.typed;
  }
  EXPECT_EQ(project_title_from_typed(nullptr, nullptr, 0), 0);
}

// Newest change first; equal times by title without regard to case, then by folder.
TEST(ProjListOrder, LastChangedFirst) {
  auto item = [](const char *folder, const char *title, qint64 changed) {
    projlist_item it;
    it.folder = folder;
    it.title = title;
    it.kind = KIND_JIGSAW;
    it.changed = changed;
    return it;
  };
  const struct { std::vector<projlist_item> in; std::vector<std::string> folders; } cases[] = {
      {{item("game_0", "Old", 100), item("game_1", "New", 300), item("game_2", "Mid", 200)}, {"game_1", "game_2", "game_0"}},
      {{item("game_0", "beach", 100), item("game_1", "Apple", 100), item("game_2", "Beach", 100)},
       {"game_1", "game_0", "game_2"}},
      {{item("game_9", "Same", 5), item("game_10", "same", 5)}, {"game_10", "game_9"}},
      {{}, {}},
  };
  for (const auto &c : cases) {
    std::vector<projlist_item> items = c.in;
    projlist_sort(items);
    std::vector<std::string> folders;
    for (const projlist_item &it : items) folders.push_back(it.folder);
    EXPECT_EQ(folders, c.folders);
  }
}

// A projects folder with saved projects and the kinds of damage others' folders may bring.
class ProjListFolder : public ProjectsScratch {
 protected:
  fs::path folder(const std::string &name) { return fs::path(root) / "projects" / name; }
  void write(const fs::path &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // A copy of a good project under another name, then damaged by the caller.
  std::string copy_of(const std::string &good, const char *name) {
    fs::copy(folder(good), folder(name));
    return name;
  }
};

TEST_F(ProjListFolder, ListsGoodProjectsAndLeavesOutDamagedOnes) {
  const std::string jigsaw = fixture_project(KIND_JIGSAW, "Beach", photo);
  const std::string tiles = fixture_project(KIND_TILE_SHUFFLE, "Garden", photo);
  const std::string installed = fixture_project(KIND_PAIR_MATCH, "From Anna", photo);
  fixture_as_installed(installed);
  ASSERT_TRUE(fs::exists(folder(installed) / "@title.txt"));

  const std::string no_project_file = copy_of(jigsaw, "no_ini");
  fs::remove(folder(no_project_file) / "create.ini");
  fs::remove(folder(copy_of(jigsaw, "no_title")) / "@Title.txt");
  write(folder(copy_of(jigsaw, "broken_preview")) / "@preview.bmp", "BM not a bitmap at all");
  // A header that claims 30000 x 30000 pixels in a file of a few bytes: refused before decoding.
  std::string huge("BM", 2);
  huge.resize(54, '\0');
  huge[10] = 54, huge[14] = 40, huge[18] = 0x30, huge[19] = 0x75, huge[22] = 0x30, huge[23] = 0x75, huge[26] = 1, huge[28] = 24;
  write(folder(copy_of(jigsaw, "huge_preview")) / "@preview.bmp", huge);
  fs::create_directory(folder(copy_of(jigsaw, "preview_is_folder")) / "x");
  fs::remove(folder("preview_is_folder") / "@preview.bmp");
  fs::create_directory(folder("preview_is_folder") / "@preview.bmp");
  write(folder("a_file.txt"), "not a project");

  std::vector<projlist_item> items;
  projlist_reload(items);
  std::map<std::string, const projlist_item *> by_folder;
  for (const projlist_item &item : items) by_folder[item.folder] = &item;
  EXPECT_EQ(by_folder.size(), 4u);
  ASSERT_TRUE(by_folder.count(jigsaw) && by_folder.count(tiles) && by_folder.count(installed) &&
              by_folder.count(no_project_file));
  EXPECT_EQ(by_folder[jigsaw]->title, "Beach");
  EXPECT_EQ(by_folder[jigsaw]->kind, KIND_JIGSAW);
  EXPECT_EQ(by_folder[tiles]->kind, KIND_TILE_SHUFFLE);
  EXPECT_EQ(by_folder[installed]->title, "From Anna");   // lower-case names list too
  EXPECT_EQ(by_folder[installed]->kind, KIND_PAIR_MATCH);
  EXPECT_EQ(by_folder[no_project_file]->kind, KIND_NONE);   // listed, refused by the kind test later
  EXPECT_EQ(by_folder[jigsaw]->preview.size(), QSize(116, 87));
}

TEST_F(ProjListFolder, OversizedPreviewIsFittedIntoTheTile) {
  const std::string name = fixture_project(KIND_JIGSAW, "Big", photo);
  QImage big(400, 400, QImage::Format_RGB888);
  big.fill(Qt::red);
  ASSERT_TRUE(big.save(QString::fromStdString((folder(name) / "@preview.bmp").string()), "BMP"));
  const QImage preview = projlist_load_preview(name.c_str());
  EXPECT_EQ(preview.size(), QSize(87, 87));
}

TEST_F(ProjListFolder, HundredsOfProjectsKeepTheirTitlesNewestFirst) {
  const std::string first = fixture_project(KIND_JIGSAW, "Project 0", photo);
  fixture_copies(first, 299);
  std::vector<projlist_item> items;
  projlist_reload(items);
  ASSERT_EQ(items.size(), 300u);
  for (size_t i = 0; i < items.size(); i++) {
    EXPECT_EQ(items[i].title, QString("Project ") + QString::fromStdString(items[i].folder.substr(5)));
    if (i) EXPECT_GE(items[i - 1].changed, items[i].changed);
  }
}

// The project file's time orders the list; a project received from a friend is marked, and keeps the
// mark through a save in the studio (which gives it a new guid).
TEST_F(ProjListFolder, OrderedByLastChangeAndReceivedGamesMarked) {
  const std::string older = fixture_project(KIND_JIGSAW, "Older", photo);
  const std::string newer = fixture_project(KIND_JIGSAW, "Newer", photo);
  const std::string received = fixture_project(KIND_JIGSAW, "From Anna", photo);
  const auto at = [](int seconds) { return fs::file_time_type::clock::now() - std::chrono::seconds(seconds); };
  fs::last_write_time(folder(older) / "create.ini", at(300));
  fs::last_write_time(folder(newer) / "create.ini", at(100));
  fs::last_write_time(folder(received) / "create.ini", at(200));
  const std::string guid = "{0A1B2C3D-0000-4000-8000-00000000CAFE}";
  std::ofstream(folder(received) / "create.ini", std::ios::app) << "received=" << guid << "\r\n";
  fs::last_write_time(folder(received) / "create.ini", at(200));

  std::vector<projlist_item> items;
  projlist_reload(items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].folder, newer);
  EXPECT_EQ(items[1].folder, received);
  EXPECT_EQ(items[2].folder, older);
  EXPECT_FALSE(items[0].received);
  EXPECT_TRUE(items[1].received);

  ASSERT_TRUE(project_load(received.c_str()));
  char before[64], after[64], kept[64];
  const std::string ini = (folder(received) / "create.ini").string();
  profile_get_string(ini.c_str(), "MAIN", "guid", "", before, sizeof before);
  ASSERT_TRUE(project_save_into(received.c_str()));
  profile_get_string(ini.c_str(), "MAIN", "guid", "", after, sizeof after);
  profile_get_string(ini.c_str(), "MAIN", "received", "", kept, sizeof kept);
  EXPECT_STRNE(before, after);
  EXPECT_EQ(kept, guid);
  project_clear();
  projlist_reload(items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].folder, received);   // just saved
  EXPECT_TRUE(items[0].received);
}
