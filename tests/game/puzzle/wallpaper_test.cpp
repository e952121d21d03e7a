// Wallpaper: sizes, the sharp resample saved as BMP under the game's name, each desktop's command (recording
// stand-ins on PATH), failing and missing commands, a picture that has gone.
#include "game/common/wallpaper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/kernel/support.h"
#include "game/puzzle/gsetup.h"
#include "game/resources/codec.h"
#include "platform/files.h"
#include "platform/wallpaper.h"
#include "shared/resample.h"

namespace fs = std::filesystem;

namespace {

// Every text passed to the notice hook lands here; SetUp and each EachDesktopGetsItsOwnCommand
// case clear it, so a comparison sees only the notices of the call under test.
std::vector<std::string> notices;
void record_notice(const char *text) { notices.push_back(text); }

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string.
std::string read_all(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The commands each stand-in was called with: one argument a line, "---" after each call.
std::vector<std::vector<std::string>> recorded_calls(const fs::path &record) {
  // The single starting entry collects lines until the first "---", and each "---" opens a new
  // entry. This leaves one empty entry after the last call, which pop_back drops. Example:
  // "feh\n--bg-scale\nP\n---\n" gives {{feh, --bg-scale, P}, {}} and then {{feh, --bg-scale, P}}.
  // An empty record gives no calls.
  std::vector<std::vector<std::string>> calls(1);
  std::istringstream in(read_all(record));
  for (std::string line; std::getline(in, line);) {
    if (line == "---")
      calls.emplace_back();
    else
      calls.back().push_back(line);
  }
  calls.pop_back();
  return calls;
}

// Each test runs with PATH holding only bin and with a setup naming "Sunset Wall " whose picture
// is a 64x48 BMP. The notice hook fills `notices`.
class Wallpaper : public ::testing::Test {
 protected:
  fs::path home, bin, record;
  std::string saved_path;

  void SetUp() override {
    // The library name must be set before codec_init; an unreachable name makes codec_init end the
    // process with status 1, as the codec death test shows.
    const std::string library = SUITE_DIST_DIR "/Pixolan.dll";
    ASSERT_TRUE(fs::exists(library)) << "the codec library is not built: " << library;
    codec_set_library_name(library.c_str());
    codec_init();
    // The program folder is the current folder, where write_setup and write_picture put gsetup.ini
    // and the picture.
    home = fs::current_path();
    io_set_program_dir(home.c_str());
    bin = home / "bin";
    record = home / "calls.txt";
    fs::remove_all(bin);
    fs::remove(record);
    fs::remove_all(wallpaper_file(""));
    fs::create_directories(bin);
    // PATH is put back in TearDown; an unset PATH is saved as an empty string.
    const char *path = getenv("PATH");
    saved_path = path ? path : "";
    // Only the stand-ins can be found.
    setenv("PATH", bin.c_str(), 1);
    setenv("WALLPAPER_RECORD", record.c_str(), 1);
    // A value inherited from the session running the suite is dropped; tests pick the desktop only
    // through XDG_CURRENT_DESKTOP.
    unsetenv("DESKTOP_SESSION");
    notices.clear();
    wallpaper_set_notice(record_notice);
    // The trailing space is kept on purpose: it must survive into "Sunset Wall .bmp" and appear as
    // "%20" in the file URI.
    write_setup("Sunset Wall ", "picture.bmp");
    write_picture("picture.bmp", 64, 48);
  }
  void TearDown() override {
    setenv("PATH", saved_path.c_str(), 1);
    wallpaper_set_notice(nullptr);
    gsetup_release();
    codec_done();
  }

  // The name is written between quotes so its trailing space is kept. A failed ASSERT here only
  // returns from this helper, but the test is still marked failed.
  static void write_setup(const std::string &name, const std::string &image) {
    std::ofstream("gsetup.ini", std::ios::binary)
        << "[MAIN]\r\ntype=0\r\nname=\"" << name << "\"\r\nimage=" << image << "\r\n";
    ASSERT_EQ(gsetup_read(), 1);
  }
  // The pixels are the same for the same size, so the picture on disk and the expected resample in
  // the GNOME test start from identical bytes. For 64x48, the first channel reaches 63*4 = 252 and
  // the second 47*5 = 235, so neither wraps; the third alternates 240 and 20 in 8x8 squares.
  static std::vector<uint8_t> picture_bytes(int w, int h) {
    std::vector<uint8_t> pixels((size_t)w * h * 3);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint8_t *p = &pixels[((size_t)y * w + x) * 3];
        p[0] = (uint8_t)(x * 4), p[1] = (uint8_t)(y * 5), p[2] = ((x / 8 + y / 8) % 2) ? 240 : 20;
      }
    return pixels;
  }
  static void write_picture(const char *name, int w, int h) {
    std::vector<uint8_t> pixels = picture_bytes(w, h);
    // The stride is w*3, so rows are packed with no padding.
    img_view view = {w, h, IMG_24BIT, pixels.data(), w * 3, nullptr, 0};
    ASSERT_EQ(codec_save_bmp(&view, name), 1);
  }
  // A command that records its name and arguments; `body` runs after that (sh, builtins only).
  void stand_in(const std::string &command, const std::string &body = "exit 0") {
    fs::path file = bin / command;
    std::ofstream(file) << "#!/bin/sh\n"
                        << "{ printf '%s\\n' \"${0##*/}\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
                           "echo ---; } >> \"$WALLPAPER_RECORD\"\n"
                        << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  // With an empty name the result ends in a separator, which is why the URIs below can append the
  // file name directly to wallpaper_file("").
  fs::path wallpaper_file(const std::string &name) const {
    return fs::path(getenv("XDG_DATA_HOME")) / "backgrounds" / name;
  }
};

}  // namespace

// Worked cases: 640x480 on 1024x768 scales by 1.6 to fill the screen. On 1600x1200 the fit would
// need 2.5, so the cap of 2 gives 1280x960. 4000x3000 shrinks to 1024x768. On 1920x1080 the 4:3
// picture is bounded by height, giving 1440x1080.
TEST(WallpaperSize, FitsTheScreenAtMostTwiceTheStoredSize) {
  struct Case { int sw, sh, w, h, ew, eh; } cases[] = {
      {1024, 768, 640, 480, 1024, 768}, {1600, 1200, 640, 480, 1280, 960}, {1024, 768, 4000, 3000, 1024, 768},
      {1920, 1080, 4000, 3000, 1440, 1080},
  };
  for (const Case &c : cases) {
    int w = c.w, h = c.h;
    wallpaper_size(c.sw, c.sh, &w, &h);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh;
  }
}

// Slashes and backslashes become '_', dots and spaces stay, and ".bmp" is appended; an empty name
// gives just ".bmp".
TEST(WallpaperName, KeepsTheNameInsideTheFolder) {
  struct Case { const char *name, *file; } cases[] = {
      {"Sunset ", "Sunset .bmp"}, {"../../.profile", ".._.._.profile.bmp"}, {"a\\b/c", "a_b_c.bmp"}, {"", ".bmp"},
  };
  for (const Case &c : cases) {
    char out[300];
    ASSERT_GT(wallpaper_file_name(c.name, out, sizeof out), 0) << c.name;
    EXPECT_STREQ(out, c.file);
  }
  // "Sunset.bmp" plus its terminating zero needs 11 bytes, more than the 8 available, so the
  // result is 0.
  char small[8];
  EXPECT_EQ(wallpaper_file_name("Sunset", small, sizeof small), 0);
  // The 304-character result would fit the 400-byte buffer, so the 0 comes from the length of the
  // name itself.
  std::string long_name(300, 'x');
  char out[400];
  EXPECT_EQ(wallpaper_file_name(long_name.c_str(), out, sizeof out), 0) << "longer than a file name may be";
}

TEST_F(Wallpaper, GnomeGetsTheSharpPictureUnderTheGameName) {
  // GNOME is not the first entry of the colon-separated list, yet it still selects the gsettings
  // call.
  setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  stand_in("gsettings");
  // 128x96 is exactly twice the 64x48 picture, the largest size allowed.
  ASSERT_EQ(wallpaper_make(128, 96), 1);
  ASSERT_EQ(notices, std::vector<std::string>{WALLPAPER_DONE_TEXT});

  // The file is the Lanczos-3 resample of the stored picture, twice its size, under "Sunset Wall .bmp".
  const fs::path file = wallpaper_file("Sunset Wall .bmp");
  ASSERT_TRUE(fs::exists(file));
  img_view *saved = codec_load_image(file.c_str());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->w, 128);
  EXPECT_EQ(saved->h, 96);
  // The expected picture is computed with the same resample from the same source bytes. BMP is
  // lossless, so every byte must match. The saved rows are read through their own stride, while
  // the expected rows are packed at 128*3 = 384 bytes.
  std::vector<uint8_t> source = picture_bytes(64, 48), expect((size_t)128 * 96 * 3);
  img_view from = {64, 48, IMG_24BIT, source.data(), 64 * 3, nullptr, 0};
  img_view to = {128, 96, IMG_24BIT, expect.data(), 128 * 3, nullptr, 0};
  ASSERT_EQ(pic_resample(&to, &from, RESAMPLE_LANCZOS3, nullptr), 1);
  int differing = 0;
  for (int y = 0; y < 96; y++)
    for (int x = 0; x < 128 * 3; x++) differing += saved->pixels[(long)y * saved->stride + x] != expect[(size_t)y * 384 + x];
  EXPECT_EQ(differing, 0);
  codec_free_image(saved);

  // The desktop was told through its own setting, the path as a file address.
  const std::string uri = "file://" + wallpaper_file("").string() + "Sunset%20Wall%20.bmp";
  auto calls = recorded_calls(record);
  ASSERT_GE(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri}));

  // No temporary picture is left behind.
  for (auto &entry : fs::directory_iterator(getenv("TMPDIR")))
    EXPECT_NE(entry.path().filename().string().rfind("okl", 0), 0u) << entry.path();
}

TEST_F(Wallpaper, EachDesktopGetsItsOwnCommand) {
  const std::string path = wallpaper_file("Sunset Wall .bmp").string();
  const std::string uri = "file://" + wallpaper_file("").string() + "Sunset%20Wall%20.bmp";
  const std::string xfce_listing =
      "case \"$*\" in *-l*) printf '/backdrop/screen0/monitor0/workspace0/last-image\\n"
      "/backdrop/screen0/monitor0/workspace0/image-style\\n/backdrop/screen0/monitorHDMI-1/workspace0/last-image\\n';; "
      "esac";
  struct Case {
    const char *desktop, *command;
    std::string body;
    std::vector<std::vector<std::string>> calls;
  } cases[] = {
      {"KDE", "plasma-apply-wallpaperimage", "exit 0", {{"plasma-apply-wallpaperimage", path}}},
      {"X-Cinnamon", "gsettings", "exit 0", {{"gsettings", "set", "org.cinnamon.desktop.background", "picture-uri", uri}}},
      {"MATE", "gsettings", "exit 0", {{"gsettings", "set", "org.mate.background", "picture-filename", path}}},
      {"XFCE",
       "xfconf-query",
       xfce_listing,
       {{"xfconf-query", "-c", "xfce4-desktop", "-l"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/last-image", "-s", path},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "-s",
         path}}},
      {"XFCE",
       "xfconf-query",
       "exit 0",
       {{"xfconf-query", "-c", "xfce4-desktop", "-l"},
        {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/last-image", "-n", "-t",
         "string", "-s", path}}},
      {"", "feh", "exit 0", {{"feh", "--bg-scale", path}}},
      {"Hyprland", "feh", "exit 0", {{"feh", "--bg-scale", path}}},
  };
  for (const Case &c : cases) {
    fs::remove_all(bin);
    fs::create_directories(bin);
    fs::remove(record);
    notices.clear();
    setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
    stand_in(c.command, c.body);
    EXPECT_EQ(wallpaper_make(128, 96), 1) << c.desktop;
    EXPECT_EQ(recorded_calls(record), c.calls) << c.desktop;
    EXPECT_EQ(notices, std::vector<std::string>{WALLPAPER_DONE_TEXT}) << c.desktop;
  }
}

TEST_F(Wallpaper, FailingOrMissingCommandIsReportedAsSuch) {
  setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
  stand_in("plasma-apply-wallpaperimage", "exit 3");
  EXPECT_EQ(wallpaper_make(128, 96), 0);
  EXPECT_EQ(notices, std::vector<std::string>{WALLPAPER_FAILED_TEXT});
  // Exactly one recorded call means the failing command was not run again.
  EXPECT_EQ(recorded_calls(record).size(), 1u);

  notices.clear();
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);   // no gsettings stand-in on PATH
  EXPECT_EQ(wallpaper_make(128, 96), 0);
  EXPECT_EQ(notices, std::vector<std::string>{WALLPAPER_FAILED_TEXT});
  // Neither failure leaves its picture in the backgrounds folder.
  EXPECT_TRUE(fs::is_empty(wallpaper_file(""))) << "a failed change left its picture behind";
}

TEST_F(Wallpaper, AFailedChangeKeepsTheEarlierPicture) {
  setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
  stand_in("plasma-apply-wallpaperimage");
  // The first change succeeds, so its picture becomes the desktop's current file.
  ASSERT_EQ(wallpaper_make(128, 96), 1);
  const fs::path file = wallpaper_file("Sunset Wall .bmp");
  const std::string earlier = read_all(file);
  // The desktop shows that file now; a failing second change (another size) must leave it untouched.
  stand_in("plasma-apply-wallpaperimage", "exit 1");
  // A 64x48 picture would differ from the 128x96 one. Unchanged bytes and a single folder entry
  // show the new picture neither replaced the old one nor was left beside it.
  EXPECT_EQ(wallpaper_make(64, 48), 0);
  EXPECT_EQ(read_all(file), earlier);
  EXPECT_EQ(std::distance(fs::directory_iterator(wallpaper_file("")), fs::directory_iterator()), 1);
}

TEST_F(Wallpaper, NameFromTheSetupCannotLeaveTheFolder) {
  // Both "../" steps become ".._", so the file stays inside the backgrounds folder.
  write_setup("../../escape", "picture.bmp");
  setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
  stand_in("plasma-apply-wallpaperimage");
  ASSERT_EQ(wallpaper_make(128, 96), 1);
  EXPECT_TRUE(fs::exists(wallpaper_file(".._.._escape.bmp")));
  EXPECT_FALSE(fs::exists(fs::path(getenv("XDG_DATA_HOME")).parent_path() / "escape.bmp"));
}

TEST_F(Wallpaper, GreyPictureBecomesAColourWallpaper) {
  std::vector<uint8_t> grey(32 * 16);
  // i*7 wraps modulo 256, giving a varied 8-bit grey picture saved as a JPEG.
  for (size_t i = 0; i < grey.size(); i++) grey[i] = (uint8_t)(i * 7);
  img_view view = {32, 16, IMG_8BIT, grey.data(), 32, nullptr, 0};
  ASSERT_EQ(codec_save_jpg(&view, "grey.jpg", 90), 1);
  write_setup("Grey", "grey.jpg");
  setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
  stand_in("plasma-apply-wallpaperimage");
  ASSERT_EQ(wallpaper_make(64, 32), 1);
  img_view *saved = codec_load_image(wallpaper_file("Grey.bmp").c_str());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->w, 64);
  EXPECT_EQ(saved->h, 32);
  codec_free_image(saved);
}

TEST_F(Wallpaper, PictureThatHasGoneChangesNothing) {
  setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
  stand_in("plasma-apply-wallpaperimage");
  // The setup still names picture.bmp, but the file is removed after SetUp.
  fs::remove("picture.bmp");
  EXPECT_EQ(wallpaper_make(128, 96), 0);
  EXPECT_EQ(notices, std::vector<std::string>{WALLPAPER_NO_PICTURE_TEXT});
  EXPECT_FALSE(fs::exists(record)) << "no desktop command for a picture that is gone";
  EXPECT_FALSE(fs::exists(wallpaper_file("Sunset Wall .bmp")));
}
