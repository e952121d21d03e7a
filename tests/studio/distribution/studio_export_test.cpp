// The export builder: package layout and entries, picture sizes, setup keys, the saved copy, failures,
// the Export command's boxes and test play's temporary package.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <dlfcn.h>          // the full-disk shim's switches, when it is preloaded
#include <sys/mount.h>      // a real small disk, where the test may mount one
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "shared/package.h"
#include "studio/distribution/commands.h"
#include "studio/distribution/export.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path &p, const std::string &bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A package read back through the launcher's reader: entry names in order and their bytes.
struct package_contents {
  bool marker = false;
  long marker_end = 0;
  std::vector<std::string> names;
  std::map<std::string, std::string> data;
};

package_contents read_package(const fs::path &path) {
  package_contents c;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return c;
  c.marker = package_find_marker(f);
  c.marker_end = std::ftell(f);
  char name[PACKAGE_NAME_MAX + 1];
  uint32_t size;
  while (c.marker && package_read_entry_header(f, name, &size)) {
    std::string bytes(size, '\0');
    if (size && std::fread(bytes.data(), 1, size, f) != size) break;
    c.names.push_back(name);
    c.data[name] = bytes;
  }
  std::fclose(f);
  return c;
}

// The first value of the first quantisation table: 6 for libjpeg's quality 80, 2 for quality 95.
int first_quant_value(const std::string &jpeg) {
  for (size_t i = 2; i + 5 < jpeg.size(); i++)
    if ((unsigned char)jpeg[i] == 0xFF && (unsigned char)jpeg[i + 1] == 0xDB) return (unsigned char)jpeg[i + 5];
  return -1;
}

class Export : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "studio_export_test";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
    ASSERT_EQ(pic_codec_open(), 1) << pic_codec_error();
  }

  void SetUp() override {
    static int run;
    root = fs::temp_directory_path() / ("export" + std::to_string(getpid()) + "_" + std::to_string(run++));
    fs::remove_all(root);
    fs::create_directories(root / "in");
    fs::create_directories(root / "out");
    fs::create_directories(studio());
    write_file(studio() / "loader.dat", launcher);
    for (const char *cab : {"jp.cab", "scramble.cab", "memory.cab"}) write_file(studio() / cab, std::string("MSCF ") + cab);
    export_set_studio_folder(studio().c_str());
    ASSERT_EQ(project_folders_init_at((root / "projects").c_str(), (root / "work").c_str()), 1);
    project_reset_title_counters();
    temp_before = temp_entries();
  }

  void TearDown() override {
    project_folders_done();
    fs::remove_all(root);
  }

  fs::path studio() { return root / "studio"; }

  // Files in the temporary folder other than this test's own tree.
  std::vector<std::string> temp_entries() {
    std::vector<std::string> out;
    for (auto &e : fs::directory_iterator(fs::temp_directory_path()))
      if (e.path() != root) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // A photo-like picture (gradients) of the size, saved as JPEG quality 95 or as BMP by the extension.
  std::string picture(const std::string &name, int w, int h, uint32_t tint = 0) {
    img_view *p = pic_new(w, h, IMG_24BIT);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint8_t *px = p->pixels + (long)y * p->stride + x * 3;
        px[0] = (uint8_t)(x * 255 / w);
        px[1] = (uint8_t)(y * 255 / h);
        px[2] = (uint8_t)((x + y) & 0xFF);
      }
    if (tint) pic_fill(p, tint);
    const std::string path = (root / "in" / name).string();
    const bool bmp = name.size() > 4 && name.substr(name.size() - 4) == ".bmp";
    EXPECT_EQ(bmp ? pic_save_bmp(p, path.c_str()) : pic_save_jpg(p, path.c_str(), 95), 1);
    pic_free(p);
    return path;
  }

  void jigsaw(int w, int h) {
    project_new(KIND_JIGSAW);
    ASSERT_EQ(project_set_picture(picture("photo.jpg", w, h).c_str()), 1);
    project.jigsaw_difficulty = 3;
    project.jigsaw_edge_style = 5;
    project.jigsaw_rotation = 1;
  }

  bool export_to(const fs::path &dest, export_status *status = nullptr) {
    export_snapshot copy;
    if (!export_take_snapshot(dest.c_str(), &copy)) return false;
    export_status own;
    const bool ok = export_write_package(copy, dest.c_str(), status ? status : &own);
    export_drop_snapshot(&copy);
    return ok;
  }

  // An entry unpacked into a file, for the profile reader and the codec.
  fs::path unpacked(const package_contents &c, const std::string &name) {
    const fs::path p = root / "out" / ("unpacked_" + name);
    write_file(p, c.data.at(name));
    return p;
  }

  std::string setup_value(const package_contents &c, const char *key) {
    char value[512];
    if (!profile_get_string(unpacked(c, "gsetup.ini").c_str(), "MAIN", key, "<missing>", value, sizeof value))
      return "";
    return value;
  }

  fs::path root;
  std::vector<std::string> temp_before;
  const std::string launcher = std::string("\x7F" "ELF launcher image\0with a zero", 30);
};

// Pictures larger than 800 x 600 are shrunk to fit, smaller ones kept; every one is JPEG quality 80.
TEST_F(Export, PictureSizesAndTheJigsawPackage) {
  struct { int w, h, stored_w, stored_h; } cases[] = {
      {1600, 1200, 800, 600}, {1000, 400, 800, 320}, {640, 480, 640, 480}};
  for (auto &k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + " x " + std::to_string(k.h));
    jigsaw(k.w, k.h);
    std::snprintf(project.title, sizeof project.title, "Holiday");
    const fs::path dest = root / "out" / "My Puzzle.exe";
    ASSERT_TRUE(export_to(dest));

    const package_contents c = read_package(dest);
    ASSERT_TRUE(c.marker);
    EXPECT_EQ(read_file(dest).substr(0, launcher.size()), launcher);
    EXPECT_EQ(c.marker_end, (long)launcher.size() + PACKAGE_MARKER_LEN);
    EXPECT_EQ(c.names, (std::vector<std::string>{"jp.cab", "image.jpg", "gsetup.ini", "create.ini", "@Title.txt",
                                                 "@preview.bmp", "blds.ini"}));
    EXPECT_EQ(c.data.at("jp.cab"), "MSCF jp.cab");

    img_view *stored = pic_load_file(unpacked(c, "image.jpg").c_str());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->w, k.stored_w);
    EXPECT_EQ(stored->h, k.stored_h);
    // Whatever scale the picture was decoded at, it matches the full-size picture shrunk by the filter.
    img_view *reference = pic_load_fitted((root / "in" / "photo.jpg").c_str(), 800, 600, 0);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->w, stored->w);
    long difference = 0;
    for (int y = 0; y < stored->h; y++)
      for (int x = 0; x < stored->w * 3; x++)
        difference += std::abs(stored->pixels[(long)y * stored->stride + x] - reference->pixels[(long)y * reference->stride + x]);
    EXPECT_LT((double)difference / ((long)stored->w * stored->h * 3), 3.0) << "mean difference per channel";
    pic_free(reference);
    pic_free(stored);
    EXPECT_EQ(first_quant_value(c.data.at("image.jpg")), 6) << "quality 80";
    EXPECT_EQ(setup_value(c, "image_w"), std::to_string(k.stored_w));
    EXPECT_EQ(setup_value(c, "image_h"), std::to_string(k.stored_h));

    EXPECT_EQ(setup_value(c, "type"), "0");
    EXPECT_EQ(setup_value(c, "name"), "Orv Jigsaw Puzzle ");
    EXPECT_EQ(setup_value(c, "image"), "image.jpg");
    EXPECT_EQ(setup_value(c, "showtimecompletion"), "1");
    EXPECT_EQ(setup_value(c, "jp_diff"), "3");
    EXPECT_EQ(setup_value(c, "jp_curve"), "5");
    EXPECT_EQ(setup_value(c, "jp_rotate"), "1");
    for (const char *absent : {"bckgmusic", "finalmusic", "finaltext", "scr_cx", "mem_n"})
      EXPECT_EQ(setup_value(c, absent), "<missing>") << absent;

    // The saved copy carries the package's name; the open project keeps its own and its folder.
    EXPECT_EQ(c.data.at("@Title.txt"), "My Puzzle");
    EXPECT_STREQ(project.title, "Holiday");
    EXPECT_STREQ(project.folder, "");
    EXPECT_NE(c.data.at("create.ini").find("jp_curve=5"), std::string::npos);
    EXPECT_EQ(c.data.at("@preview.bmp").substr(0, 2), "BM");

    EXPECT_EQ(fs::status(dest).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_TRUE(fs::is_empty(root / "projects")) << "the scratch copy is removed";
    EXPECT_EQ(temp_entries(), temp_before) << "no temporary file is left";
  }
}

TEST_F(Export, MusicAndCompletionTextComeBeforeTheSetupFile) {
  jigsaw(300, 200);
  write_file(root / "in" / "tune.MID", "MThd tune");
  write_file(root / "in" / "end.wav", "RIFF end");
  ASSERT_EQ(project_set_background_music((root / "in" / "tune.MID").c_str()), 1);
  ASSERT_EQ(project_set_completion_music((root / "in" / "end.wav").c_str()), 1);
  project_set_completion_text("Well done!\r\nSee you");
  project_set_show_time(0);
  const fs::path dest = root / "out" / "game.exe";
  ASSERT_TRUE(export_to(dest));
  const package_contents c = read_package(dest);
  EXPECT_EQ(c.names, (std::vector<std::string>{"jp.cab", "image.jpg", "bckgmusic.MID", "finalmusic.wav", "final.txt",
                                               "gsetup.ini", "create.ini", "@Title.txt", "@preview.bmp", "blds.ini"}));
  EXPECT_EQ(c.data.at("bckgmusic.MID"), "MThd tune");
  EXPECT_EQ(c.data.at("final.txt"), "Well done!\r\nSee you");
  EXPECT_EQ(setup_value(c, "bckgmusic"), "bckgmusic.MID");
  EXPECT_EQ(setup_value(c, "finalmusic"), "finalmusic.wav");
  EXPECT_EQ(setup_value(c, "finaltext"), "final.txt");
  EXPECT_EQ(setup_value(c, "showtimecompletion"), "0");
  EXPECT_EQ(temp_entries(), temp_before);
}

TEST_F(Export, TileShuffleKeys) {
  project_new(KIND_TILE_SHUFFLE);
  ASSERT_EQ(project_set_picture(picture("photo.bmp", 400, 300).c_str()), 1);
  project_set_grid(5, 3);
  project_set_blank_tile(1, 2);
  const fs::path dest = root / "out" / "tiles.exe";
  ASSERT_TRUE(export_to(dest));
  const package_contents c = read_package(dest);
  EXPECT_EQ(c.names.front(), "scramble.cab");
  EXPECT_EQ(setup_value(c, "name"), "Orv Tile Shuffle");
  EXPECT_EQ(setup_value(c, "scr_cx") + setup_value(c, "scr_cy") + setup_value(c, "scr_blank_x") +
                setup_value(c, "scr_blank_y"),
            "5312");
  EXPECT_EQ(setup_value(c, "jp_diff"), "<missing>");
}

// Used slots 0, 3 and 7 become mem_0..2 in slot order, all fitted into the card size for three pairs.
TEST_F(Export, PairMatchCardsAreNumberedWithoutGaps) {
  project_new(KIND_PAIR_MATCH);
  ASSERT_EQ(project_set_picture(picture("done.jpg", 900, 900).c_str()), 1);
  const struct { int slot; uint32_t colour; } cards[] = {{0, 0xFF0000}, {3, 0x00FF00}, {7, 0x0000FF}};
  for (auto &card : cards) {
    const std::string source = picture("card" + std::to_string(card.slot) + ".jpg", 600, 300, card.colour);
    char name[32];
    std::snprintf(name, sizeof name, "mem_%i.jpg", card.slot);
    ASSERT_EQ(project_take_picture(source.c_str(), name), 1);
    project.cards[card.slot].thumbnail = project_card_thumbnail(source.c_str());
    std::snprintf(project.cards[card.slot].digest, sizeof project.cards[card.slot].digest, "%032d", card.slot);
  }
  ASSERT_EQ(project_take_picture(picture("back.jpg", 100, 100).c_str(), "mem_tail.jpg"), 1);
  std::snprintf(project.card_back, sizeof project.card_back, "mem_tail.jpg");

  const fs::path dest = root / "out" / "cards.exe";
  ASSERT_TRUE(export_to(dest));
  const package_contents c = read_package(dest);
  EXPECT_EQ(c.names, (std::vector<std::string>{"memory.cab", "image.jpg", "mem_tail.jpg", "mem_0.jpg", "mem_1.jpg",
                                               "mem_2.jpg", "gsetup.ini", "create.ini", "@Title.txt",
                                               "@preview.bmp", "blds.ini"}));
  EXPECT_EQ(setup_value(c, "mem_n"), "3");
  EXPECT_EQ(setup_value(c, "mem_tail"), "mem_tail.jpg");
  for (int i = 0; i < 3; i++) {
    const std::string entry = "mem_" + std::to_string(i) + ".jpg";
    EXPECT_EQ(setup_value(c, ("mem_image_" + std::to_string(i)).c_str()), entry);
    img_view *p = pic_load_file(unpacked(c, entry).c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->w, 256) << "three pairs: 256-pixel cards";
    EXPECT_EQ(p->h, 128);
    // Blue, green, red bytes: the colour of the slot the entry was made from.
    const uint8_t *mid = p->pixels + (long)(p->h / 2) * p->stride + (p->w / 2) * 3;
    const uint32_t rgb = (uint32_t)mid[2] << 16 | (uint32_t)mid[1] << 8 | mid[0];
    const uint32_t want = cards[i].colour;
    for (int shift : {0, 8, 16})
      EXPECT_NEAR((int)((rgb >> shift) & 0xFF), (int)((want >> shift) & 0xFF), 8) << entry;
    pic_free(p);
  }
  EXPECT_EQ(setup_value(c, "mem_image_3"), "<missing>");
  // A card back smaller than the card stays as it is.
  img_view *back = pic_load_file(unpacked(c, "mem_tail.jpg").c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 100);
  pic_free(back);

  // The project copy in the package numbers its cards as the entries do, so a friend's launcher installs
  // every card with its own digest; the author's project keeps its slots.
  auto digest = [](int slot) {
    char text[40];
    std::snprintf(text, sizeof text, "%032d", slot);
    return std::string(text);
  };
  const std::string &ini = c.data.at("create.ini");
  for (int i = 0; i < 8; i++) {
    const std::string line = "mem_hash_" + std::to_string(i) + "=" + (i < 3 ? digest(cards[i].slot) : "") + "\r\n";
    EXPECT_NE(ini.find(line), std::string::npos) << line;
  }
  for (auto &card : cards) {
    EXPECT_NE(project.cards[card.slot].thumbnail, nullptr);
    EXPECT_TRUE(fs::exists(root / "work" / ("mem_" + std::to_string(card.slot) + ".jpg")));
  }
  const fs::path installed = root / "projects" / "installed";
  fs::create_directories(installed);
  for (const std::string &name : c.names) write_file(installed / name, c.data.at(name));
  project_clear();
  ASSERT_EQ(project_load("installed"), 1);
  for (int i = 0; i < PROJECT_SLOTS; i++) {
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_EQ(project.cards[i].thumbnail != nullptr, i < 3);
    EXPECT_EQ(std::string(project.cards[i].digest), i < 3 ? digest(cards[i].slot) : "");
  }
}

TEST_F(Export, PairMatchWithoutCardsSkipsTheCardSize) {
  project_new(KIND_PAIR_MATCH);
  ASSERT_EQ(project_set_picture(picture("done.jpg", 200, 200).c_str()), 1);
  ASSERT_EQ(project_take_picture(picture("back.jpg", 100, 100).c_str(), "mem_tail.jpg"), 1);
  std::snprintf(project.card_back, sizeof project.card_back, "mem_tail.jpg");
  const fs::path dest = root / "out" / "empty.exe";
  ASSERT_TRUE(export_to(dest));
  const package_contents c = read_package(dest);
  EXPECT_EQ(setup_value(c, "mem_n"), "0");
  EXPECT_EQ(c.data.count("mem_tail.jpg"), 0u);
  EXPECT_EQ(c.data.count("mem_0.jpg"), 0u);
}

TEST_F(Export, EachExportCarriesItsOwnGuid) {
  jigsaw(100, 100);
  auto guid = [&](const char *file) {
    const fs::path dest = root / "out" / file;
    EXPECT_TRUE(export_to(dest));
    const std::string ini = read_package(dest).data.at("create.ini");
    const size_t at = ini.find("guid=");
    return at == std::string::npos ? std::string() : ini.substr(at + 5, 38);
  };
  const std::string first = guid("a.exe"), second = guid("b.exe");
  EXPECT_EQ(first.size(), 38u);
  EXPECT_EQ(first.front(), '{');
  EXPECT_NE(first, second);
}

// Failures stop the export, remove the unfinished file and leave an earlier file of that name alone.
TEST_F(Export, FailuresLeaveNoPackage) {
  jigsaw(640, 480);
  const fs::path dest = root / "out" / "kept.exe";
  write_file(dest, "an earlier export");

  // A picture that cannot be read.
  write_file(root / "work" / "image.jpg", "not a picture");
  export_status status;
  EXPECT_FALSE(export_to(dest, &status));
  EXPECT_EQ(status.failure, EXPORT_BAD_PICTURE);
  EXPECT_EQ(status.name, "image.jpg");
  EXPECT_NE(export_failure_text(status, dest.c_str()).find("\"image.jpg\""), std::string::npos);
  EXPECT_EQ(read_file(dest), "an earlier export");

  // A game cabinet missing from the studio folder.
  jigsaw(640, 480);
  fs::remove(studio() / "jp.cab");
  EXPECT_FALSE(export_to(dest, &status));
  EXPECT_EQ(status.failure, EXPORT_MISSING_FILE);
  EXPECT_NE(status.name.find("jp.cab"), std::string::npos);
  write_file(studio() / "jp.cab", "MSCF jp.cab");

  // A folder that cannot be written.
  EXPECT_FALSE(export_to(root / "no such folder" / "x.exe", &status));
  EXPECT_EQ(status.failure, EXPORT_CANNOT_CREATE);

  // The disk filling up part-way: the file size limit stops writes after a few kilobytes.
  export_snapshot copy;
  ASSERT_TRUE(export_take_snapshot(dest.c_str(), &copy));
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit, small = {4096, 4096};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  small.rlim_max = old_limit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = export_write_package(copy, dest.c_str(), &status);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  export_drop_snapshot(&copy);
  EXPECT_FALSE(written);
  EXPECT_EQ(status.failure, EXPORT_WRITE_FAILED);
  EXPECT_EQ(status.error, EFBIG);
  EXPECT_NE(export_failure_text(status, dest.c_str()).find(std::strerror(EFBIG)), std::string::npos)
      << "the system's message: more room would not help";
  EXPECT_EQ(read_file(dest), "an earlier export");

  std::vector<std::string> out;
  for (auto &e : fs::directory_iterator(root / "out"))
    if (e.path().filename().string().rfind("unpacked_", 0) != 0) out.push_back(e.path().filename().string());
  EXPECT_EQ(out, std::vector<std::string>{"kept.exe"}) << "no partial file beside it";
  EXPECT_TRUE(fs::is_empty(root / "projects"));
  EXPECT_EQ(temp_entries(), temp_before);
}

// The Export command: the success box only when the whole package was written, else the failure box.
std::vector<std::pair<QString, int>> boxes;
QString chosen_destination;
void record_box(QWidget *, const QString &text, int icon) { boxes.emplace_back(text, icon); }
std::vector<QString> done_boxes;
bool record_done_box(QWidget *, const QString &text) {
  done_boxes.push_back(text);
  return false;
}
bool answer_dialog(QWidget *, const QString &suggested, QString &chosen) {
  EXPECT_EQ(suggested, "Holiday.exe");
  chosen = chosen_destination;
  return !chosen.isEmpty();
}

TEST_F(Export, ExportCommandBoxes) {
  distribution_set_message_box(record_box);
  distribution_set_done_box(record_done_box);
  export_set_save_dialog_hook(answer_dialog);
  jigsaw(300, 200);
  std::snprintf(project.title, sizeof project.title, "Holiday");
  boxes.clear();
  // ".exe" is added to a name without it, and to one ending in anything else.
  for (const char *typed : {"Holiday", "Holiday.jpg"}) {
    done_boxes.clear();
    chosen_destination = QString::fromStdString((root / "out" / typed).string());
    EXPECT_TRUE(export_command(nullptr));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(done_boxes.size(), 1u);
    const std::string written = std::string(typed) + ".exe";
    EXPECT_TRUE(fs::exists(root / "out" / written)) << written;
    EXPECT_EQ(done_boxes[0], "The file has been exported successfully.\n\n\"" + QString::fromStdString(written) +
                                 "\" is in the folder\n" + QString::fromStdString((root / "out").string()));
  }
  EXPECT_FALSE(fs::exists(root / "out" / "Holiday.jpg"));

  boxes.clear();
  write_file(root / "work" / "image.jpg", "broken");
  chosen_destination = QString::fromStdString((root / "out" / "Broken.exe").string());
  EXPECT_FALSE(export_command(nullptr));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].first.contains("\"image.jpg\" cannot be read")) << boxes[0].first.toStdString();
  EXPECT_EQ(boxes[0].second, DISTRIBUTION_ICON_STOP);
  EXPECT_FALSE(fs::exists(root / "out" / "Broken.exe"));

  boxes.clear();
  chosen_destination.clear();   // cancelled
  EXPECT_FALSE(export_command(nullptr));
  EXPECT_TRUE(boxes.empty());
  distribution_set_message_box(nullptr);
  distribution_set_done_box(nullptr);
  export_set_save_dialog_hook(nullptr);
}

// The name the save dialog suggests: safe in any folder, always ending in ".exe".
TEST(ExportName, SuggestedFromTheTitle) {
  const struct { const char *title, *name; } cases[] = {
      {"Holiday", "Holiday.exe"},
      {"\"Best\" of 2009/2010", "Best of 2009 2010.exe"},
      {"Holiday 09 photo.jpg", "Holiday 09 photo.exe"},
      {"Rose.JPEG.png", "Rose.exe"},
      {"Game.exe", "Game.exe"},
      {"Version 2.5", "Version 2.5.exe"},
      {"Mr. Smith", "Mr. Smith.exe"},
      {"a\\b:c*d?e<f>g|h", "a b c d e f g h.exe"},
      {"tab\tand\nline", "tab and line.exe"},
      {"  ..hidden..  ", "hidden.exe"},
      {"..", "game.exe"},
      {"", "game.exe"},
      {"///", "game.exe"},
      {".jpg", "jpg.exe"},   // a leading dot goes (no hidden file), what is left stays
  };
  for (const auto &c : cases) EXPECT_EQ(export_suggested_name(QString::fromUtf8(c.title)), c.name) << c.title;
  const QString long_name = export_suggested_name(QString(300, 'x'));
  EXPECT_EQ(long_name.size(), EXPORT_NAME_MAX + 4);
  EXPECT_TRUE(long_name.endsWith(".exe"));
  EXPECT_EQ(export_with_exe_suffix("/a/b.EXE"), "/a/b.EXE");
  EXPECT_EQ(export_with_exe_suffix("/a/b.jpg"), "/a/b.jpg.exe");
}

// ---- A full disk ------------------------------------------------------------------------------------------------
// The preloaded shim (enospc_shim.c) fails the writes beyond a budget of bytes with ENOSPC.
struct full_disk_shim {
  void (*arm)(long long bytes, const char *under, int renames_fail);
  void (*disarm)(void);
  long long (*used)(void);
  full_disk_shim()
      : arm(reinterpret_cast<void (*)(long long, const char *, int)>(dlsym(RTLD_DEFAULT, "enospc_shim_arm"))),
        disarm(reinterpret_cast<void (*)(void)>(dlsym(RTLD_DEFAULT, "enospc_shim_disarm"))),
        used(reinterpret_cast<long long (*)(void)>(dlsym(RTLD_DEFAULT, "enospc_shim_used"))) {}
  bool loaded() const { return arm && disarm && used; }
};

// Every file under a folder with its size and a digest of its bytes (short enough to print).
std::map<std::string, std::string> tree(const fs::path &folder) {
  std::map<std::string, std::string> out;
  for (auto &e : fs::recursive_directory_iterator(folder)) {
    const std::string bytes = e.is_regular_file() ? read_file(e.path()) : "";
    out[fs::relative(e.path(), folder).string()] =
        e.is_regular_file() ? std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string>()(bytes))
                            : "<folder>";
  }
  return out;
}

int answer_name(void *, const char *, char *out, int size) {
  std::snprintf(out, (size_t)size, "Holiday");
  return 1;
}

// The disk filling up at every step of an export: the saved copy of the project, the setup file and pictures
// in the temporary folder, the package beside the destination and its rename. Each time the earlier file of
// that name, the project and the folders stay as they were, and the box says the disk is full and where.
TEST_F(Export, AFullDiskAtAnyStepLeavesNothingAndSaysWhere) {
  full_disk_shim shim;
  if (!shim.loaded()) GTEST_SKIP() << "run without the preloaded full-disk shim";
  // A temporary folder of its own, so that it can fill up apart from the test's other folders.
  struct temp_folder_of_its_own {
    const std::string outer = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    explicit temp_folder_of_its_own(const fs::path &inner) {
      fs::create_directories(inner);
      setenv("TMPDIR", (inner.string() + "/").c_str(), 1);
    }
    ~temp_folder_of_its_own() { setenv("TMPDIR", outer.c_str(), 1); }
  } own_temp(root / "tmp");
  temp_before = temp_entries();
  distribution_set_message_box(record_box);
  jigsaw(1000, 750);
  write_file(root / "in" / "tune.wav", "RIFF" + std::string(30000, 'w'));
  ASSERT_EQ(project_set_background_music((root / "in" / "tune.wav").c_str()), 1);
  const project_prompts prompts = {answer_name, nullptr, nullptr};
  project_save(&prompts);
  ASSERT_TRUE(project_last_save_ok());
  const fs::path dest = root / "out" / "Game.exe";
  write_file(dest, "an earlier export");
  const std::map<std::string, std::string> projects_before = tree(root / "projects"), work_before = tree(root / "work"),
                                           earlier_out = tree(root / "out");
  const std::string temp = fs::temp_directory_path().string();
  const std::string temp_folder = temp.size() > 1 && temp.back() == '/' ? temp.substr(0, temp.size() - 1) : temp;

  struct disk {
    const char *what;
    std::string under, named;   // the folder that fills up ("" all), the folder the box names ("" any)
    int renames_fail;           // a full directory that takes no new name
  } disks[] = {{"every disk", "", "", 1},
               {"the destination's disk", (root / "out").string(), (root / "out").string(), 1},
               {"the temporary folder's disk", temp_folder, temp_folder, 1},
               {"the projects folder's disk", (root / "projects").string(), (root / "projects").string(), 1},
               // The save's copy of the picture cut short while the save itself carries on.
               {"the projects folder's disk, renames work", (root / "projects").string(),
                (root / "projects").string(), 0}};
  for (const disk &d : disks) {
    // What a whole export writes there (the same name: the package's name is inside it).
    shim.arm(LLONG_MAX / 2, d.under.c_str(), 0);
    const bool measured = export_package(nullptr, QString::fromStdString(dest.string()), EXPORT_PROGRESS_TEXT);
    const long long total = shim.used();
    shim.disarm();
    ASSERT_TRUE(measured) << d.what;
    write_file(dest, "an earlier export");
    ASSERT_GT(total, 0) << d.what;

    // Every byte fitting, the last rename still fails where the directory takes no new name.
    std::vector<long long> cuts = {0, 1, total - 1};
    if (d.renames_fail) cuts.push_back(total);
    for (int k = 1; k < 12; k++) cuts.push_back(total * k / 12);
    for (long long cut : cuts) {
      SCOPED_TRACE(std::string(d.what) + ", full after " + std::to_string(cut) + " of " + std::to_string(total));
      boxes.clear();
      shim.arm(cut, d.under.c_str(), d.renames_fail);
      const bool exported = export_package(nullptr, QString::fromStdString(dest.string()), EXPORT_PROGRESS_TEXT);
      shim.disarm();
      EXPECT_FALSE(exported);
      EXPECT_EQ(read_file(dest), "an earlier export");
      EXPECT_EQ(tree(root / "out"), earlier_out);
      EXPECT_EQ(tree(root / "projects"), projects_before) << "the saved project stays, the scratch copy goes";
      EXPECT_EQ(tree(root / "work"), work_before);
      EXPECT_STREQ(project.title, "Holiday");
      EXPECT_EQ(temp_entries(), temp_before);
      ASSERT_EQ(boxes.size(), 1u);
      const std::string text = boxes[0].first.toStdString();
      EXPECT_NE(text.find("not enough disk space"), std::string::npos) << text;
      EXPECT_NE(text.find("this folder is full:\n\"" + d.named), std::string::npos) << text;
      EXPECT_NE(text.find(dest.string()), std::string::npos) << text;
      EXPECT_EQ(boxes[0].second, DISTRIBUTION_ICON_STOP);
    }
  }
  // Room again: the same export goes through.
  EXPECT_TRUE(export_package(nullptr, QString::fromStdString(dest.string()), EXPORT_PROGRESS_TEXT));
  EXPECT_TRUE(read_package(dest).data.count("gsetup.ini"));
  distribution_set_message_box(nullptr);
}

// A real small disk (a tmpfs, where the test may mount one): the package does not fit beside the earlier file.
TEST_F(Export, ARealSmallDiskFillsUp) {
  const fs::path small = root / "small";
  fs::create_directories(small);
  if (geteuid() != 0 || mount("tmpfs", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  distribution_set_message_box(record_box);
  jigsaw(1000, 750);
  const fs::path dest = small / "Game.exe";
  write_file(dest, "an earlier export");
  {   // the disk full but for 20 KB
    std::ofstream filler(small / "filler", std::ios::binary);
    filler << std::string((size_t)(fs::space(small).available - 20 * 1024), 'f');
  }
  boxes.clear();
  EXPECT_FALSE(export_package(nullptr, QString::fromStdString(dest.string()), EXPORT_PROGRESS_TEXT));
  EXPECT_EQ(read_file(dest), "an earlier export");
  std::vector<std::string> names;
  for (auto &e : fs::directory_iterator(small)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Game.exe", "filler"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].first.contains("this folder is full:\n\"" + QString::fromStdString(small.string()) + "\""))
      << boxes[0].first.toStdString();
  fs::remove(small / "filler");
  EXPECT_TRUE(export_package(nullptr, QString::fromStdString(dest.string()), EXPORT_PROGRESS_TEXT));
  EXPECT_TRUE(read_package(dest).data.count("gsetup.ini"));
  umount2(small.c_str(), MNT_DETACH);
  distribution_set_message_box(nullptr);
}

// Test play: a launcher that is a small script records how it was started and copies its own file.
TEST_F(Export, TestPlayRunsACopyTakenAtTheStart) {
  const fs::path record = root / "out" / "started.txt";
  const fs::path copy = root / "out" / "package.exe";
  write_file(studio() / "loader.dat", "#!/bin/sh\n[ -x \"$0\" ] && x=runnable\necho \"$(basename \"$0\") $* $x\" > '" +
                                          record.string() + "'\ncp \"$0\" '" + copy.string() + "'\nsleep 0.3\nexit 0\n");
  fs::permissions(studio() / "loader.dat", fs::perms(0755));
  jigsaw(300, 200);
  const fs::path leftover = fs::temp_directory_path() / "ksorvgame0.exe";
  write_file(leftover, "left from an earlier run");
  temp_before = temp_entries();

  test_play_command(nullptr);
  EXPECT_EQ(test_play_running(), 1);
  bool progress_shown = false;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == "progress149" && w->isVisible()) progress_shown = true;
  EXPECT_TRUE(progress_shown);
  // Edits after the start do not reach the package being written.
  project.jigsaw_difficulty = 9;
  ASSERT_EQ(project_set_picture(picture("other.jpg", 50, 40).c_str()), 1);

  QElapsedTimer clock;
  clock.start();
  while (test_play_running() > 0 && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
  ASSERT_EQ(test_play_running(), 0);
  EXPECT_EQ(read_file(record), "ksorvgame1.exe NI runnable\n");
  const package_contents c = read_package(copy);
  EXPECT_EQ(setup_value(c, "jp_diff"), "3");
  EXPECT_EQ(setup_value(c, "image_w"), "300");
  EXPECT_EQ(c.data.at("@Title.txt"), "ksorvgame1");
  EXPECT_EQ(read_file(leftover), "left from an earlier run");
  EXPECT_EQ(temp_entries(), temp_before) << "the package is deleted after the game";
  for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->objectName() == "progress149" && w->isVisible());
  EXPECT_TRUE(fs::is_empty(root / "projects"));
  fs::remove(leftover);

  // A picture that cannot be read: the box names it (shown by the GUI thread), and no game starts.
  distribution_set_message_box(record_box);
  boxes.clear();
  fs::remove(record);
  write_file(root / "work" / "image.jpg", "not a picture");
  test_play_command(nullptr);
  clock.restart();
  while (test_play_running() > 0 && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].first.contains("\"image.jpg\" cannot be read")) << boxes[0].first.toStdString();
  EXPECT_FALSE(fs::exists(record));
  std::vector<std::string> expected;
  for (const std::string &name : temp_before)
    if (name != "ksorvgame0.exe") expected.push_back(name);
  EXPECT_EQ(temp_entries(), expected) << "nothing is left";
  distribution_set_message_box(nullptr);
}

}  // namespace
