// The open project and its storage: files and key order of a save, loading untrusted project files, the
// save dialogue logic, default titles, case-forgiving reads and saves that survive being stopped.
#include "studio/projects/project.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>   // flock: a running studio holds its work folder
#include <sys/stat.h>   // mkfifo
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shared/project_keys.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/storage.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const fs::path &p, const std::string &text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// name -> bytes of every file in a folder.
std::map<std::string, std::string> snapshot(const fs::path &folder) {
  std::map<std::string, std::string> files;
  for (auto &e : fs::directory_iterator(folder)) files[e.path().filename().string()] = read_file(e.path());
  return files;
}

std::vector<std::string> listed(void) {
  std::vector<std::string> names;
  project_enumerate([](void *c, const char *f) { static_cast<std::vector<std::string> *>(c)->push_back(f); return 1; },
                    &names);
  std::sort(names.begin(), names.end());
  return names;
}

// The keys of create.ini in file order, and their values.
std::vector<std::pair<std::string, std::string>> ini_entries(const fs::path &p) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(read_file(p));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto eq = line.find('=');
    if (eq != std::string::npos) out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return out;
}

std::string ini_value(const fs::path &p, const std::string &key) {
  for (auto &e : ini_entries(p))
    if (e.first == key) return e.second;
  return "<missing>";
}

class Project : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
    ASSERT_EQ(pic_codec_open(), 1) << pic_codec_error();
  }
  void SetUp() override {
    static int run;
    root = fs::temp_directory_path() / ("model" + std::to_string(getpid()) + "_" + std::to_string(run++));
    fs::remove_all(root);
    fs::create_directories(root / "in");
    ASSERT_EQ(project_folders_init_at((root / "projects").c_str(), (root / "work").c_str()), 1);
    project_reset_title_counters();
    store_set_fail_after(0);
  }
  void TearDown() override {
    project_folders_done();
    fs::remove_all(root);
  }
  fs::path projects() { return root / "projects"; }
  // A picture file of one colour (0xRRGGBB), JPEG or BMP by the name's extension.
  std::string picture(const std::string &name, int w, int h, uint32_t colour) {
    img_view *p = pic_new(w, h, IMG_24BIT);
    pic_fill(p, colour);
    std::string path = (root / "in" / name).string();
    bool bmp = name.size() > 4 && name.substr(name.size() - 4) == ".bmp";
    EXPECT_EQ(bmp ? pic_save_bmp(p, path.c_str()) : pic_save_jpg(p, path.c_str(), 90), 1);
    pic_free(p);
    return path;
  }
  // The colour in the middle of a saved list thumbnail, as 0xRRGGBB rounded to the nearest 0x10.
  uint32_t preview_colour(const char *folder, int *w = nullptr, int *h = nullptr) {
    img_view *p = project_load_preview(folder);
    if (!p) return 0xDEAD;
    if (w) *w = p->w;
    if (h) *h = p->h;
    const uint8_t *px = p->pixels + (long)(p->h / 2) * p->stride + (p->w / 2) * 3;
    auto round16 = [](int v) { return (uint32_t)((v + 8) / 16 * 16 > 255 ? 255 : (v + 8) / 16 * 16); };
    uint32_t c = round16(px[2]) << 16 | round16(px[1]) << 8 | round16(px[0]);
    pic_free(p);
    return c;
  }
  fs::path root;
};

TEST_F(Project, SaveWritesEveryFileInTheFixedForm) {
  project_new(KIND_JIGSAW);
  const std::string source = picture("photo.jpg", 300, 200, 0xFF0000);
  ASSERT_EQ(project_set_picture(source.c_str()), 1);
  project_set_completion_text("Well done");
  ASSERT_EQ(project_save_into("game_0"), 1);
  const fs::path f = projects() / "game_0";

  std::vector<std::string> keys = {"guid", "type", "image", "bckgmusic", "finalmusic", "showtimecompletion",
                                   "jp_diff", "jp_curve", "jp_rotate", "scr_cx", "scr_cy", "scr_blank_x",
                                   "scr_blank_y", "mem_tail"};
  for (int i = 0; i < 50; i++) keys.push_back("mem_hash_" + std::to_string(i));
  std::vector<std::string> written;
  for (auto &e : ini_entries(f / "create.ini")) written.push_back(e.first);
  EXPECT_EQ(written, keys);
  EXPECT_TRUE(std::regex_match(ini_value(f / "create.ini", "guid"),
                               std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}")));
  EXPECT_EQ(ini_value(f / "create.ini", "type"), "0");
  EXPECT_EQ(ini_value(f / "create.ini", "image"), "image.jpg");
  EXPECT_EQ(ini_value(f / "create.ini", "showtimecompletion"), "1");
  EXPECT_EQ(ini_value(f / "create.ini", "jp_diff"), "5");
  EXPECT_EQ(ini_value(f / "create.ini", "scr_blank_y"), "3");
  EXPECT_EQ(ini_value(f / "create.ini", "mem_hash_49"), "");

  EXPECT_EQ(read_file(f / "@Title.txt"), "Jigsaw Puzzle");
  EXPECT_EQ(read_file(f / "blds.ini"), "#Story Description\r\n[Story Description]\r\n\r\nBegin\r\n\r\n"
                                       "AppName = Quillane.dll\r\nBmp = @Preview.bmp\r\n\r\nEnd");
  EXPECT_EQ(read_file(f / "image.jpg"), read_file(source));
  EXPECT_EQ(read_file(f / "final.txt"), "Well done");
  int w = 0, h = 0;
  EXPECT_EQ(preview_colour("game_0", &w, &h), 0xFF0000u);
  EXPECT_EQ(w, 116);   // 300 x 200 fitted into 116 x 87
  EXPECT_EQ(h, 77);
  EXPECT_EQ(read_file(f / "@preview.bmp").substr(0, 2), "BM");

  // No completion text: no final.txt, and loading gives the empty text.
  project_set_completion_text("");
  ASSERT_EQ(project_save_into("game_0"), 1);
  EXPECT_FALSE(fs::exists(f / "final.txt"));
  ASSERT_EQ(project_load("game_0"), 1);
  EXPECT_STREQ(project_completion_text(), "");
  EXPECT_STREQ(project.picture, "image.jpg");
  ASSERT_NE(project.picture_bitmap, nullptr);
  EXPECT_EQ(project.picture_bitmap->w, 300);
  EXPECT_EQ(read_file(root / "work" / "image.jpg"), read_file(source));
}

TEST_F(Project, LoadReadsUntrustedValuesWithinTheirLimits) {
  const struct {
    const char *keys;
    int kind, diff, curve, cx, cy, bx, by;
  } cases[] = {
      {"type=0\n", 0, 5, 1, 4, 4, 3, 3},                                        // defaults
      {"type=1\nscr_cx=4\nscr_blank_x=9\nscr_cy=6\n", 1, 5, 1, 4, 6, 3, 5},     // blank tile clamped
      {"type=7\njp_diff=12\njp_curve=-3\nscr_cx=99\nscr_cy=1\nscr_blank_x=-4\n", -1, 9, 0, 8, 2, 0, 1},
      {"type=2\njp_diff=x\nscr_blank_x=1\nscr_blank_y=0\n", 2, 0, 1, 4, 4, 1, 0},
  };
  for (auto &c : cases) {
    fs::create_directories(projects() / "p");
    write_file(projects() / "p" / "create.ini", std::string("[MAIN]\n") + c.keys);
    ASSERT_EQ(project_load("p"), 1) << c.keys;
    EXPECT_EQ(project.kind, c.kind) << c.keys;
    EXPECT_EQ(project.jigsaw_difficulty, c.diff) << c.keys;
    EXPECT_EQ(project.jigsaw_edge_style, c.curve) << c.keys;
    EXPECT_EQ(project.tile_columns, c.cx) << c.keys;
    EXPECT_EQ(project.tile_rows, c.cy) << c.keys;
    EXPECT_EQ(project.blank_column, c.bx) << c.keys;
    EXPECT_EQ(project.blank_row, c.by) << c.keys;
  }

  // Media names must be plain names inside the folder; others count as absent and nothing is copied.
  write_file(root / "secret.jpg", read_file(picture("s.jpg", 8, 8, 0x00FF00)));
  fs::copy_file(root / "secret.jpg", projects() / "p" / "image.jpg");
  for (const char *name : {"../../secret.jpg", "/etc/passwd", "..", "sub\\image.jpg", "a/image.jpg"}) {
    write_file(projects() / "p" / "create.ini",
               std::string("[MAIN]\ntype=0\nimage=") + name + "\nbckgmusic=" + name + "\nmem_tail=" + name + "\n");
    ASSERT_EQ(project_load("p"), 1);
    EXPECT_STREQ(project.picture, "") << name;
    EXPECT_STREQ(project.background_music, "") << name;
    EXPECT_STREQ(project.card_back, "") << name;
    EXPECT_TRUE(fs::is_empty(root / "work")) << name;
  }

  // A title longer than 1023 bytes is cut; a folder without create.ini does not load.
  write_file(projects() / "p" / "@Title.txt", std::string(1500, 'x'));
  ASSERT_EQ(project_load("p"), 1);
  EXPECT_EQ(std::string(project.title), std::string(1023, 'x'));
  fs::remove(projects() / "p" / "create.ini");
  EXPECT_EQ(project_load("p"), 0);
  EXPECT_STREQ(project.folder, "");
  EXPECT_EQ(project.kind, KIND_NONE);
}

TEST_F(Project, PicturesAreStoredAsJpegAndGuidsChange) {
  project_new(KIND_JIGSAW);
  const std::string bmp = picture("scan.bmp", 40, 30, 0x0000FF);
  ASSERT_EQ(project_set_picture(bmp.c_str()), 1);
  ASSERT_EQ(project_save_into("game_0"), 1);
  EXPECT_EQ(read_file(projects() / "game_0" / "image.jpg").substr(0, 2), "\xFF\xD8");
  const std::string first = ini_value(projects() / "game_0" / "create.ini", "guid");
  ASSERT_EQ(project_save_into("game_0"), 1);
  EXPECT_NE(ini_value(projects() / "game_0" / "create.ini", "guid"), first);

  const std::string upper = picture("photo.JPEG", 40, 30, 0x00FF00);
  ASSERT_EQ(project_set_picture(upper.c_str()), 1);
  ASSERT_EQ(project_save_into("game_0"), 1);
  EXPECT_EQ(read_file(projects() / "game_0" / "image.jpg"), read_file(upper));

  // A picture that is missing or cannot be decoded leaves the current one as it was.
  write_file(root / "in" / "broken.png", "not a picture");
  write_file(root / "in" / "broken.jpg", "not a picture either");
  for (const char *bad : {"missing.png", "broken.png", "broken.jpg"}) {
    EXPECT_EQ(project_set_picture((root / "in" / bad).c_str()), 0) << bad;
    EXPECT_STREQ(project.picture, "image.jpg") << bad;
    ASSERT_NE(project.picture_bitmap, nullptr) << bad;
    EXPECT_EQ(project.picture_bitmap->w, 40) << bad;
    EXPECT_EQ(read_file(root / "work" / "image.jpg"), read_file(upper)) << bad;
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "work"), fs::directory_iterator()), 1) << bad;
  }
  // An empty path removes it.
  EXPECT_EQ(project_set_picture(""), 0);
  EXPECT_STREQ(project.picture, "");
  EXPECT_EQ(project.picture_bitmap, nullptr);
  EXPECT_FALSE(fs::exists(root / "work" / "image.jpg"));
}

TEST_F(Project, CodecPicturesArriveAs24Bit) {
  // A grey JPEG becomes a 24-bit picture, so the preview canvas can take it.
  img_view *grey = pic_new(50, 40, IMG_8BIT);
  pic_fill(grey, 0x80);
  const std::string path = (root / "in" / "grey.jpg").string();
  ASSERT_EQ(pic_save_jpg(grey, path.c_str(), 90), 1);
  pic_free(grey);
  img_view *loaded = pic_load_file(path.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->format, IMG_24BIT);
  EXPECT_NEAR(loaded->pixels[20 * loaded->stride + 30], 0x80, 2);
  EXPECT_EQ(loaded->pixels[20 * loaded->stride + 30], loaded->pixels[20 * loaded->stride + 32]);
  pic_free(loaded);
  // JPEG bytes held in memory decode without a temporary file; garbage gives nothing.
  const std::string bytes = read_file(path);
  img_view *from_memory = pic_load_jpeg_memory(bytes.data(), (long)bytes.size());
  ASSERT_NE(from_memory, nullptr);
  EXPECT_EQ(from_memory->w, 50);
  pic_free(from_memory);
  EXPECT_EQ(pic_load_jpeg_memory("not a picture", 13), nullptr);
  EXPECT_EQ(resource_bitmap("studio", 999, "RT_RCDATA"), nullptr);
  // A grey picture in a project gives a list thumbnail like any other.
  project_new(KIND_JIGSAW);
  ASSERT_EQ(project_set_picture(path.c_str()), 1);
  ASSERT_EQ(project_save_into("game_0"), 1);
  EXPECT_EQ(preview_colour("game_0"), 0x808080u);
}

#ifdef STUDIO_RES_LINKED
TEST_F(Project, HomePagePicturesComeFromTheResources) {
  const struct { int id, w, h; } pictures[] = {{153, 650, 516}, {156, 726, 380}};
  for (auto p : pictures) {
    img_view *b = resource_bitmap("studio", p.id, "RT_RCDATA");
    ASSERT_NE(b, nullptr) << p.id;
    EXPECT_EQ(b->w, p.w);
    EXPECT_EQ(b->h, p.h);
    EXPECT_EQ(b->format, IMG_24BIT);
    pic_free(b);
  }
}
#endif

TEST_F(Project, ACopySavesWhatTheProjectWasWhenTaken) {
  project_new(KIND_PAIR_MATCH);
  const std::string card = picture("card.jpg", 40, 30, 0xFF0000);
  ASSERT_TRUE(fs::copy_file(card, root / "work" / "mem_0.jpg"));
  project.cards[0].thumbnail = project_card_thumbnail(card.c_str());
  std::snprintf(project.cards[0].digest, PROJECT_DIGEST_SIZE, "%s", "00112233445566778899aabbccddeeff");
  project_set_completion_text("Bravo");
  open_project copy;
  ASSERT_EQ(project_copy(&copy), 1);
  ASSERT_NE(copy.cards[0].thumbnail, project.cards[0].thumbnail);
  project_set_completion_text("changed");   // the live record moves on
  pic_free(project.cards[0].thumbnail);
  project.cards[0].thumbnail = nullptr;
  ASSERT_EQ(project_save_copy_into(&copy, "__temp__"), 1);
  project_free_copy(&copy);
  EXPECT_EQ(read_file(projects() / "__temp__" / "final.txt"), "Bravo");
  EXPECT_EQ(read_file(projects() / "__temp__" / "@Title.txt"), "Pair Match");
  EXPECT_EQ(ini_value(projects() / "__temp__" / "create.ini", "mem_hash_0"), "00112233445566778899aabbccddeeff");
  EXPECT_EQ(preview_colour("__temp__"), 0xFF0000u);
  EXPECT_EQ(project_remove_folder("__temp__"), 1);
  EXPECT_FALSE(fs::exists(projects() / "__temp__"));
}

TEST_F(Project, FolderNumbersNeverTakeAFolderThatExists) {
  fs::create_directories(projects() / "game_0");
  write_file(projects() / "game_0" / "junk.txt", "old");
  char folder[PROJECT_NAME_MAX];
  project_allocate_folder(folder, sizeof folder);
  EXPECT_STREQ(folder, "game_1");
  project_new(KIND_JIGSAW);
  ASSERT_EQ(project_set_picture(picture("a.jpg", 20, 20, 0xFF0000).c_str()), 1);
  ASSERT_EQ(project_save_into(folder), 1);
  EXPECT_EQ(read_file(projects() / "game_0" / "junk.txt"), "old");
  project_allocate_folder(folder, sizeof folder);
  EXPECT_STREQ(folder, "game_2");
  // A folder whose descriptor is spelt in capitals is taken as well.
  fs::create_directories(projects() / "game_2");
  write_file(projects() / "game_2" / "BLDS.INI", "x");
  project_allocate_folder(folder, sizeof folder);
  EXPECT_STREQ(folder, "game_3");
}

TEST_F(Project, ListThumbnailComesFromTheRepresentativePicture) {
  project_new(KIND_PAIR_MATCH);
  ASSERT_EQ(project_set_picture(picture("main.jpg", 64, 48, 0x0000FF).c_str()), 1);
  const std::string card = picture("card.jpg", 64, 48, 0xFF0000);
  ASSERT_TRUE(fs::copy_file(card, root / "work" / "mem_3.jpg"));
  project.cards[3].thumbnail = project_card_thumbnail(card.c_str());
  ASSERT_NE(project.cards[3].thumbnail, nullptr);
  std::snprintf(project.cards[3].digest, PROJECT_DIGEST_SIZE, "%s", "0123456789abcdef0123456789abcdef");
  ASSERT_EQ(project_save_into("game_0"), 1);
  EXPECT_EQ(preview_colour("game_0"), 0xFF0000u);   // slots 0-2 free, slot 3 in use, no card back
  EXPECT_EQ(ini_value(projects() / "game_0" / "create.ini", "mem_hash_3"), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(read_file(projects() / "game_0" / "mem_3.jpg"), read_file(card));

  const std::string back = picture("back.jpg", 64, 48, 0x00FF00);
  ASSERT_TRUE(fs::copy_file(back, root / "work" / "mem_tail.jpg"));
  std::snprintf(project.card_back, PROJECT_NAME_MAX, "%s", "mem_tail.jpg");
  ASSERT_EQ(project_save_into("game_0"), 1);
  EXPECT_EQ(preview_colour("game_0"), 0x00FF00u);   // the card back comes first

  project.kind = KIND_JIGSAW;
  ASSERT_EQ(project_save_into("game_0"), 1);
  EXPECT_EQ(preview_colour("game_0"), 0x0000FFu);   // other kinds: the picture

  // Loading brings the card and the back again; a card whose file is gone stays free.
  fs::remove(projects() / "game_0" / "mem_3.jpg");
  project.kind = KIND_PAIR_MATCH;
  ASSERT_EQ(project_load("game_0"), 1);
  EXPECT_EQ(project.cards[3].thumbnail, nullptr);
  EXPECT_STREQ(project.cards[3].digest, "");
  ASSERT_NE(project.card_back_thumbnail, nullptr);
  EXPECT_EQ(project.card_back_thumbnail->w, 256);   // 64 x 48 enlarged into 256 x 256
  EXPECT_EQ(project.card_back_thumbnail->h, 192);
}

// Cards are made into thumbnails several at a time while a project loads: each lands in its own slot.
TEST_F(Project, LoadedCardsKeepTheirSlots) {
  const struct { int slot; uint32_t colour; } cards[] = {
      {0, 0xFF0000}, {5, 0x00FF00}, {7, 0x0000FF}, {20, 0xFFFF00}, {33, 0x00FFFF}, {49, 0xFF00FF}};
  project_new(KIND_PAIR_MATCH);
  for (const auto &c : cards) {
    const std::string name = "mem_" + std::to_string(c.slot) + ".jpg";
    const std::string file = picture(name, 300, 200, c.colour);
    ASSERT_TRUE(fs::copy_file(file, root / "work" / name));
    project.cards[c.slot].thumbnail = project_card_thumbnail(file.c_str());
    std::snprintf(project.cards[c.slot].digest, PROJECT_DIGEST_SIZE, "%032x", c.slot);
  }
  ASSERT_EQ(project_save_into("game_0"), 1);
  ASSERT_EQ(project_load("game_0"), 1);
  int used = 0;
  for (const card_slot &slot : project.cards) used += slot.thumbnail != nullptr;
  EXPECT_EQ(used, 6);
  for (const auto &c : cards) {
    const img_view *t = project.cards[c.slot].thumbnail;
    ASSERT_NE(t, nullptr) << c.slot;
    const uint8_t *px = t->pixels + 64 * t->stride + 64 * 3;
    EXPECT_EQ((uint32_t)((px[2] > 128) << 16 | (px[1] > 128) << 8 | (px[0] > 128)),
              (c.colour & 0x800000 ? 1u << 16 : 0) | (c.colour & 0x8000 ? 1u << 8 : 0) | (c.colour & 0x80 ? 1u : 0))
        << c.slot;
    EXPECT_TRUE(fs::exists(root / "work" / ("mem_" + std::to_string(c.slot) + ".jpg"))) << c.slot;
  }
  EXPECT_STREQ(project_load_left_out(), "");
}

TEST_F(Project, CardThumbnailIsCentredOnWhiteInABlackFrame) {
  img_view *t = project_card_thumbnail(picture("wide.jpg", 200, 100, 0x0000FF).c_str());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->w, 128);
  auto px = [&](int x, int y) { const uint8_t *p = t->pixels + y * t->stride + x * 3; return p[0] | p[1] << 8 | p[2] << 16; };
  EXPECT_EQ(px(0, 64), 0);          // frame
  EXPECT_EQ(px(127, 127), 0);
  EXPECT_EQ(px(64, 10), 0xFFFFFF);  // white above the 128 x 64 picture at y 32
  EXPECT_NEAR(px(64, 64) >> 16, 0, 8);
  EXPECT_NEAR(px(64, 64) & 0xFF, 255, 8);
  pic_free(t);
}

// Root can write into an installed program folder; projects must still go to the user's data folder.
TEST(ProjectsFolder, InstalledStudioNeverKeepsProjectsBesideItself) {
  struct { const char *folder; bool installed; } cases[] = {
      {"/usr/lib/crafton", true}, {"/usr/local/lib/crafton/", true}, {"/opt/crafton", true},
      {"/usr", true}, {"/home/ann/build/dist", false}, {"/usrx/crafton", false}, {"/tmp/opt", false}};
  for (const auto &c : cases) EXPECT_EQ(project_folder_is_installed(c.folder), c.installed) << c.folder;
}

TEST_F(Project, DefaultTitlesSkipTakenTitles) {
  project_new(KIND_JIGSAW);
  EXPECT_STREQ(project.title, "Jigsaw Puzzle");
  project_new(KIND_JIGSAW);
  EXPECT_STREQ(project.title, "Jigsaw Puzzle 1");
  fs::create_directories(projects() / "x");
  write_file(projects() / "x" / "@Title.txt", "jigsaw PUZZLE 2");   // taken, A-Z case ignored
  project_new(KIND_JIGSAW);
  EXPECT_STREQ(project.title, "Jigsaw Puzzle 3");
  project_new(KIND_PAIR_MATCH);
  EXPECT_STREQ(project.title, "Pair Match");
  EXPECT_EQ(project.kind, KIND_PAIR_MATCH);
}

// A link planted in the projects folder is neither listed nor followed when removed.
TEST_F(Project, LinksInTheProjectsFolderAreNotListedOrFollowed) {
  const fs::path elsewhere = projects().parent_path() / "elsewhere";
  fs::create_directories(elsewhere);
  write_file(elsewhere / "create.ini", "[MAIN]\r\ntype=0\r\n");
  write_file(elsewhere / "keep.txt", "precious");
  fs::create_directory_symlink(elsewhere, projects() / "game_7");
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(project_remove_folder("game_7"), 1);
  EXPECT_FALSE(fs::exists(projects() / "game_7"));
  EXPECT_EQ(read_file(elsewhere / "keep.txt"), "precious");
}

TEST_F(Project, LowerCaseInstalledProjectLoadsListsAndSaves) {
  fs::create_directories(projects() / "game_4");
  const fs::path f = projects() / "game_4";
  fs::copy_file(picture("a.jpg", 30, 20, 0xFF0000), f / "image.jpg");
  write_file(f / "create.ini", "[main]\r\nTYPE=0\r\nImage=IMAGE.JPG\r\n");
  write_file(f / "@title.txt", "Holiday");
  write_file(f / "blds.ini", "x");
  fs::copy_file(f / "image.jpg", f / "@preview.bmp");   // any picture the codec reads
  char title[PROJECT_TITLE_MAX], found[PROJECT_NAME_MAX];
  EXPECT_EQ(project_read_title("game_4", title, sizeof title), 1);
  EXPECT_STREQ(title, "Holiday");
  EXPECT_EQ(project_read_kind("game_4"), 0);
  img_view *preview = project_load_preview("game_4");
  EXPECT_NE(preview, nullptr);
  pic_free(preview);
  EXPECT_EQ(project_find_by_title("HOLIDAY", found, sizeof found), 1);
  EXPECT_STREQ(found, "game_4");
  ASSERT_EQ(project_load("game_4"), 1);
  EXPECT_STREQ(project.title, "Holiday");
  ASSERT_NE(project.picture_bitmap, nullptr);
  ASSERT_EQ(project_save_into("game_4"), 1);
  std::vector<std::string> names;
  for (auto &e : snapshot(f)) names.push_back(e.first);
  EXPECT_EQ(names, (std::vector<std::string>{"@Title.txt", "@preview.bmp", "IMAGE.JPG", "blds.ini", "create.ini"}));
  EXPECT_EQ(project_write_title("game_4", "Trip"), 1);
  EXPECT_EQ(read_file(f / "@Title.txt"), "Trip");
}

// Scripted answers for the name prompt and the replace question.
struct Script {
  const char *name;    // null = cancel
  int replace;         // answer to the replace question
  int asked_replace = 0;
  std::string shown;   // the text the prompt was opened with
};

int ask_name(void *c, const char *current, char *out, int size) {
  Script *s = static_cast<Script *>(c);
  s->shown = current;
  if (!s->name) return 0;
  std::snprintf(out, (size_t)size, "%s", s->name);
  return 1;
}

int ask_replace(void *c) {
  Script *s = static_cast<Script *>(c);
  s->asked_replace++;
  return s->replace;
}

TEST_F(Project, SaveAsksForTheNameAndWhetherToReplace) {
  auto save = [](Script &s) {
    project_prompts p = {ask_name, ask_replace, &s};
    return project_save(&p);
  };
  project_new(KIND_JIGSAW);
  ASSERT_EQ(project_set_picture(picture("a.jpg", 20, 20, 0xFF0000).c_str()), 1);
  Script cancel = {nullptr, 0, 0, {}};
  EXPECT_EQ(save(cancel), 0);
  EXPECT_EQ(cancel.shown, "Jigsaw Puzzle");
  EXPECT_TRUE(listed().empty());

  Script first = {"Beach", 0, 0, {}};
  EXPECT_EQ(save(first), 1);
  EXPECT_STREQ(project.folder, "game_0");
  EXPECT_EQ(read_file(projects() / "game_0" / "@Title.txt"), "Beach");

  Script same = {"Beach", 0, 0, {}};   // same title: the same folder, no question
  EXPECT_EQ(save(same), 1);
  EXPECT_EQ(same.asked_replace, 0);

  Script renamed = {"Lake", 0, 0, {}};   // a new title: a new folder, the old one stays
  EXPECT_EQ(save(renamed), 1);
  EXPECT_STREQ(project.folder, "game_1");
  EXPECT_EQ(listed(), (std::vector<std::string>{"game_0", "game_1"}));

  Script refuse = {"BEACH", 0, 0, {}};   // taken (case ignored): asked, No saves nothing and keeps the title
  EXPECT_EQ(save(refuse), 1);
  EXPECT_EQ(refuse.asked_replace, 1);
  EXPECT_STREQ(project.title, "Lake");
  EXPECT_STREQ(project.folder, "game_1");
  EXPECT_EQ(read_file(projects() / "game_0" / "@Title.txt"), "Beach");

  Script replace = {"BEACH", 1, 0, {}};   // Yes adopts that folder
  EXPECT_EQ(save(replace), 1);
  EXPECT_STREQ(project.folder, "game_0");
  EXPECT_EQ(read_file(projects() / "game_0" / "@Title.txt"), "BEACH");

  project_new(KIND_TILE_SHUFFLE);   // never saved, title taken: asked as well
  Script fresh = {"lake", 1, 0, {}};
  EXPECT_EQ(save(fresh), 1);
  EXPECT_EQ(fresh.asked_replace, 1);
  EXPECT_STREQ(project.folder, "game_1");
  EXPECT_EQ(project_read_kind("game_1"), KIND_TILE_SHUFFLE);
}

// Work is never lost: a received project (no descriptor) is not overwritten by a new title's save, a
// failed save keeps the project's previous folder and title and says why, and "changed" means changed
// since the last open or save.
TEST_F(Project, SavesNeverLoseWorkAndKnowWhatChanged) {
  auto save = [](const char *title) {
    Script s = {title, 0, 0, {}};
    project_prompts p = {ask_name, ask_replace, &s};
    return project_save(&p);
  };
  // As the launcher installs a project: create.ini and the title, no blds.ini.
  fs::create_directories(projects() / "game_0");
  write_file(projects() / "game_0" / "create.ini", "[MAIN]\r\ntype=0\r\nimage=image.jpg\r\n");
  write_file(projects() / "game_0" / "@title.txt", "From Anna");
  const auto received = snapshot(projects() / "game_0");

  project_new(KIND_JIGSAW);
  EXPECT_EQ(project_changed(), 0);
  ASSERT_EQ(project_set_picture(picture("a.jpg", 20, 20, 0xFF0000).c_str()), 1);
  EXPECT_EQ(project_changed(), 1);
  ASSERT_EQ(save("Mine"), 1);
  EXPECT_STREQ(project.folder, "game_1");
  EXPECT_EQ(snapshot(projects() / "game_0"), received);
  EXPECT_EQ(project_changed(), 0);

  struct Case {
    const char *name;
    void (*change)(const std::string &picture);
  } changes[] = {
      {"typed completion text", [](const std::string &) { project_set_completion_text("Bravo"); }},
      {"another picture, same name", [](const std::string &p) { ASSERT_EQ(project_set_picture(p.c_str()), 1); }},
      {"difficulty", [](const std::string &) { project.jigsaw_difficulty = 2; }},
  };
  const std::string other = picture("b.jpg", 30, 20, 0x00FF00);
  for (const Case &c : changes) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(project_load("game_1"), 1);
    EXPECT_EQ(project_changed(), 0);
    c.change(other);
    EXPECT_EQ(project_changed(), 1);
    // A failed save under a new title: the project stays what it was, and the reason is there.
    store_set_fail_after(1);
    EXPECT_EQ(save("Elsewhere"), 1);
    store_set_fail_after(0);
    EXPECT_EQ(project_last_save_ok(), 0);
    EXPECT_STRNE(project_last_save_error(), "");
    EXPECT_STREQ(project.folder, "game_1");
    EXPECT_STREQ(project.title, "Mine");
    EXPECT_EQ(project_changed(), 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"game_0", "game_1"}));
  }
  ASSERT_EQ(save("Mine"), 1);
  EXPECT_EQ(project_last_save_ok(), 1);
  EXPECT_EQ(project_changed(), 0);
}

TEST_F(Project, MusicCopiesStopThePreviewFirst) {
  static int stops;
  project_set_music_stop_hook([] { stops++; });
  const std::string song = (root / "in" / "tune.MiD").string();
  write_file(song, "MThd");
  EXPECT_EQ(project_set_background_music(song.c_str()), 1);
  EXPECT_STREQ(project.background_music, "bckgmusic.MiD");
  EXPECT_EQ(read_file(root / "work" / "bckgmusic.MiD"), "MThd");
  EXPECT_EQ(project_set_completion_music((root / "in" / "odd.w a\nv").c_str()), 0);   // no such file
  EXPECT_EQ(project_set_background_music(""), 0);
  EXPECT_STREQ(project.background_music, "");
  EXPECT_FALSE(fs::exists(root / "work" / "bckgmusic.MiD"));
  EXPECT_EQ(stops, 3);
  project_set_music_stop_hook(nullptr);
}

// Start-up deletes work folders of killed studios: ours, unchanged for a day and locked by no studio.
TEST_F(Project, StartUpDeletesStaleWorkFoldersOnly) {
  const fs::path temp = fs::temp_directory_path();
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(49);
  for (const char *name : {"kso900", "kso901", "kso902", "ksorv903", "kso9x"}) {
    fs::create_directories(temp / name / "inner");
    write_file(temp / name / "inner" / "image.jpg", "x");
    if (std::string(name) != "kso902") fs::last_write_time(temp / name, old);
  }
  write_file(temp / "kso904", "a file");
  fs::last_write_time(temp / "kso904", old);
  const int held = open((temp / "kso901").c_str(), O_RDONLY | O_DIRECTORY);   // a studio still running
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  project_folders_done();
  fs::create_directories(root / "studio");
  ASSERT_EQ(project_folders_init((root / "studio").c_str()), 1);
  EXPECT_FALSE(fs::exists(temp / "kso900"));
  for (const char *kept : {"kso901", "kso902", "ksorv903", "kso9x", "kso904"}) EXPECT_TRUE(fs::exists(temp / kept)) << kept;
  EXPECT_TRUE(fs::is_directory(project_work_folder()));
  close(held);
  // This studio's own folder is held while it runs, however old it looks.
  fs::last_write_time(project_work_folder(), old);
  const int probe = open(project_work_folder(), O_RDONLY | O_DIRECTORY);
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
  close(probe);
}

// A new music file that cannot be taken in leaves the old one, in the record and in the work folder.
TEST_F(Project, FailedMusicInsertKeepsTheOldMusic) {
  const std::string old_song = (root / "in" / "old.mid").string();
  write_file(old_song, "MThd old");
  ASSERT_EQ(project_set_completion_music(old_song.c_str()), 1);
  const std::string pipe = (root / "in" / "pipe.wav").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);   // readable, but no copy can be made of it
  for (const std::string &bad : {(root / "in" / "gone.wav").string(), pipe, (root / "in").string()}) {
    EXPECT_EQ(project_set_completion_music(bad.c_str()), 0) << bad;
    EXPECT_STREQ(project.completion_music, "finalmusic.mid") << bad;
    EXPECT_EQ(read_file(root / "work" / "finalmusic.mid"), "MThd old") << bad;
    EXPECT_EQ(snapshot(root / "work").size(), 1u) << bad;
  }
  // A good one replaces it, also under another extension.
  const std::string new_song = (root / "in" / "new.wav").string();
  write_file(new_song, "RIFF new");
  ASSERT_EQ(project_set_completion_music(new_song.c_str()), 1);
  EXPECT_STREQ(project.completion_music, "finalmusic.wav");
  EXPECT_EQ(snapshot(root / "work"), (std::map<std::string, std::string>{{"finalmusic.wav", "RIFF new"}}));
}

// Thumbnails decoded at a reduced JPEG scale have the size and look of a full decode.
TEST_F(Project, ReducedDecodingMatchesTheFullDecode) {
  // A smooth photo-like JPEG (a gradient), and other files that take the full way.
  const auto gradient = [&](const std::string &name, int w, int h) {
    img_view *p = pic_new(w, h, IMG_24BIT);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint8_t *px = p->pixels + (long)y * p->stride + x * 3;
        px[0] = (uint8_t)(255 * x / w), px[1] = (uint8_t)(255 * y / h), px[2] = (uint8_t)(128 + 100 * (x + y) / (w + h));
      }
    const std::string path = (root / "in" / name).string();
    const bool bmp = name.find(".bmp") != std::string::npos;
    EXPECT_EQ(bmp ? pic_save_bmp(p, path.c_str()) : pic_save_jpg(p, path.c_str(), 90), 1);
    pic_free(p);
    return path;
  };
  const struct { const char *name; int w, h, box_w, box_h, enlarge; } cases[] = {
      {"big.jpg", 2400, 1600, 128, 128, 1},    // 1/8 scale covers 128 x 85
      {"tall.jpg", 900, 1700, 256, 256, 1},    // card back box
      {"odd.jpg", 1001, 333, 117, 87, 1},      // sizes that do not divide evenly
      {"small.jpg", 60, 40, 128, 128, 1},      // enlarged: decoded at full size
      {"kept.jpg", 60, 40, 128, 128, 0},       // not enlarged: stays as it is
      {"scan.bmp", 800, 600, 128, 128, 1},     // not a JPEG
  };
  for (const auto &c : cases) {
    const std::string path = gradient(c.name, c.w, c.h);
    img_view *fast = pic_load_reduced(path.c_str(), c.box_w, c.box_h, c.enlarge);
    img_view *full = pic_load_fitted(path.c_str(), c.box_w, c.box_h, c.enlarge);
    ASSERT_TRUE(fast && full) << c.name;
    ASSERT_EQ(fast->w, full->w) << c.name;
    ASSERT_EQ(fast->h, full->h) << c.name;
    int worst = 0;
    for (int y = 0; y < fast->h; y++)
      for (int x = 0; x < fast->w * 3; x++)
        worst = std::max(worst, std::abs(fast->pixels[(long)y * fast->stride + x] - full->pixels[(long)y * full->stride + x]));
    EXPECT_LE(worst, 4) << c.name;
    pic_free(fast);
    pic_free(full);
  }
  // Damaged JPEG files give nothing either way, and a header claiming a vast picture is not believed.
  write_file(root / "in" / "cut.jpg", read_file(gradient("whole.jpg", 800, 600)).substr(0, 300));
  std::string vast = read_file(gradient("vast.jpg", 16, 16));
  const size_t sof = vast.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  vast[sof + 5] = vast[sof + 6] = vast[sof + 7] = vast[sof + 8] = '\x7F';   // 32639 x 32639 in 1 KB
  write_file(root / "in" / "vast.jpg", vast);
  for (const char *bad : {"cut.jpg", "vast.jpg", "missing.jpg"})
    EXPECT_EQ(pic_load_reduced((root / "in" / bad).c_str(), 128, 128, 1), nullptr) << bad;
}

// The saves below replace project A (red) by project B (blue) in game_0.
class AtomicSave : public Project {
 protected:
  void SetUp() override {
    Project::SetUp();
    red = picture("red.jpg", 320, 240, 0xFF0000);
    blue = picture("blue.jpg", 320, 240, 0x0000FF);
    project_new(KIND_JIGSAW);
    std::snprintf(project.title, PROJECT_TITLE_MAX, "%s", "A");
    ASSERT_EQ(project_set_picture(red.c_str()), 1);
    ASSERT_EQ(project_save_into("game_0"), 1);
    saved_a = snapshot(projects() / "game_0");
    std::snprintf(project.title, PROJECT_TITLE_MAX, "%s", "B");
    ASSERT_EQ(project_set_picture(blue.c_str()), 1);
  }
  // The folder holds A or B completely (the guid aside), and nothing else is listed.
  void expect_whole(const char *when) {
    project_tidy_projects_folder();
    EXPECT_EQ(listed(), std::vector<std::string>{"game_0"}) << when;
    auto now = snapshot(projects() / "game_0");
    const std::string title = now["@Title.txt"];
    ASSERT_TRUE(title == "A" || title == "B") << when;
    EXPECT_EQ(now["image.jpg"], read_file(title == "A" ? red : blue)) << when;
    for (const char *name : {"create.ini", "@preview.bmp", "blds.ini"}) EXPECT_FALSE(now[name].empty()) << when << name;
    EXPECT_EQ(now.size(), 5u) << when;
    int leftovers = 0;
    for (auto &e : fs::directory_iterator(projects())) leftovers += store_is_leftover(e.path().filename().c_str());
    EXPECT_EQ(leftovers, 0) << when;
  }
  std::string red, blue;
  std::map<std::string, std::string> saved_a;
};

TEST_F(AtomicSave, AFailureAfterAnyStepKeepsThePreviousProject) {
  int step = 1;
  for (;; step++) {
    store_set_fail_after(step);
    if (project_save_into("game_0")) break;
    EXPECT_EQ(project_last_save_ok(), 0);
    EXPECT_EQ(snapshot(projects() / "game_0"), saved_a) << "step " << step;
    expect_whole(("step " + std::to_string(step)).c_str());
  }
  EXPECT_GT(step, 50);   // every card slot is a step of its own
  store_set_fail_after(0);
  EXPECT_EQ(project_last_save_ok(), 1);
  EXPECT_EQ(read_file(projects() / "game_0" / "@Title.txt"), "B");
}

// A picture the work folder holds but that cannot be copied (here a folder in its place) fails the save:
// the saved project keeps its picture instead of being replaced by one without it.
TEST_F(AtomicSave, AFileThatCannotBeCopiedFailsTheSave) {
  char work[4096];
  project_work_path(project.picture, work, (int)sizeof work);
  fs::remove(work);
  fs::create_directory(work);
  EXPECT_EQ(project_save_into("game_0"), 0);
  EXPECT_EQ(project_last_save_ok(), 0);
  EXPECT_EQ(snapshot(projects() / "game_0"), saved_a);
  expect_whole("after the failed copy");
}

TEST_F(AtomicSave, AKilledSaveLeavesOneWholeProject) {
  // Children save B over A again and again and are killed at spread-out moments.
  int interrupted = 0;   // rounds killed in the middle of a save (a staging folder was left)
  for (int round = 0; round < 24; round++) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) project_save_into("game_0");
    }
    usleep((useconds_t)(round * 700 + 100));
    kill(child, SIGKILL);
    int status;
    waitpid(child, &status, 0);
    for (auto &e : fs::directory_iterator(projects())) interrupted += store_is_leftover(e.path().filename().c_str());
    expect_whole(("round " + std::to_string(round)).c_str());
  }
  RecordProperty("interrupted", interrupted);
  EXPECT_GT(interrupted, 0);   // the kills did land inside saves
}

TEST_F(AtomicSave, TidyingFinishesWhatAStoppedSwapLeft) {
  // A save stopped between retiring the old folder and moving the new one in: the old one comes back.
  fs::rename(projects() / "game_0", projects() / ".orv-old-game_0");
  fs::create_directories(projects() / ".orv-save-game_0");
  write_file(projects() / ".orv-save-game_0" / "create.ini", "half");
  EXPECT_EQ(listed(), std::vector<std::string>{});
  expect_whole("retired");
  EXPECT_EQ(snapshot(projects() / "game_0"), saved_a);
  // A retired copy beside a whole project is deleted.
  fs::create_directories(projects() / ".orv-old-game_0");
  expect_whole("stale");
}

}  // namespace
