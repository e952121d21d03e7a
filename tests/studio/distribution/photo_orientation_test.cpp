// Phone photos come out upright: every EXIF orientation, checked at the picture's corners after each
// decoding the studio does (full, reduced for thumbnails, taken into the project) and after the export.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shared/package.h"
#include "studio/distribution/export.h"
#include "studio/projects/codec.h"
#include "studio/projects/photo.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "tests/studio/photo_fixtures.h"

namespace fs = std::filesystem;

namespace {

using PhotoOrientation = PhotoFolders;

// The picture entry the export writes for the file and box, decoded again (null when none was written).
img_view *exported(const std::string &source, int box_w, int box_h, const fs::path &package) {
  std::FILE *f = std::fopen(package.c_str(), "w+b");
  if (!f) return nullptr;
  img_view *back = nullptr;
  char name[PACKAGE_NAME_MAX + 1];
  uint32_t size = 0;
  if (add_image_entry(f, source.c_str(), "image.jpg", box_w, box_h, nullptr, nullptr) &&
      std::fseek(f, 0, SEEK_SET) == 0 && package_read_entry_header(f, name, &size)) {
    std::string bytes(size, '\0');
    if (std::fread(bytes.data(), 1, size, f) == size) back = pic_load_jpeg_memory(bytes.data(), (long)size);
  }
  std::fclose(f);
  return back;
}

TEST_F(PhotoOrientation, EveryOrientationShowsUprightEverywhere) {
  // What the camera stored for an upright 128 x 64 picture with red, green, blue, yellow corners (top
  // left, top right, bottom left, bottom right); 0 is a JPEG without an EXIF block.
  const struct {
    int orientation;
    int stored[4];
  } rows[] = {
      {0, {PHOTO_RED, PHOTO_GREEN, PHOTO_BLUE, PHOTO_YELLOW}},
      {1, {PHOTO_RED, PHOTO_GREEN, PHOTO_BLUE, PHOTO_YELLOW}},
      {2, {PHOTO_GREEN, PHOTO_RED, PHOTO_YELLOW, PHOTO_BLUE}},
      {3, {PHOTO_YELLOW, PHOTO_BLUE, PHOTO_GREEN, PHOTO_RED}},
      {4, {PHOTO_BLUE, PHOTO_YELLOW, PHOTO_RED, PHOTO_GREEN}},
      {5, {PHOTO_RED, PHOTO_BLUE, PHOTO_GREEN, PHOTO_YELLOW}},
      {6, {PHOTO_GREEN, PHOTO_YELLOW, PHOTO_RED, PHOTO_BLUE}},
      {7, {PHOTO_YELLOW, PHOTO_GREEN, PHOTO_BLUE, PHOTO_RED}},
      {8, {PHOTO_BLUE, PHOTO_RED, PHOTO_YELLOW, PHOTO_GREEN}},
  };
  const std::string upright = photo_upright_corners();
  for (const auto &row : rows) {
    const int o = row.orientation;
    SCOPED_TRACE("orientation " + std::to_string(o));
    const bool sideways = o >= 5;
    img_view *stored = photo_quadrants(sideways ? 64 : 128, sideways ? 128 : 64, row.stored);
    const std::string path = (root / "in" / ("photo" + std::to_string(o) + ".jpg")).string();
    ASSERT_TRUE(photo_write_oriented_jpeg(stored, path, o, o % 2 == 0));
    pic_free(stored);
    EXPECT_EQ(pic_jpeg_orientation(path.c_str()), o ? o : 1);

    // The studio's decodings: the preview and completion picture, thumbnails, the upright size.
    img_view *full = pic_load_file(path.c_str());
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->w, 128);
    EXPECT_EQ(full->h, 64);
    EXPECT_EQ(photo_corners_of(full), upright);
    pic_free(full);
    img_view *thumb = pic_load_reduced(path.c_str(), 32, 32, 1);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->w, 32);
    EXPECT_EQ(thumb->h, 16);
    EXPECT_EQ(photo_corners_of(thumb), upright);
    pic_free(thumb);
    int w = 0, h = 0;
    EXPECT_TRUE(photo_file_size(path.c_str(), &w, &h));
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 64);

    // Taken into the project: orientation 1 or none is the user's file byte for byte, any other the
    // upright picture as a JPEG without the tag.
    ASSERT_EQ(project_take_picture(path.c_str(), "taken.jpg"), 1);
    const std::string taken = (root / "work" / "taken.jpg").string();
    EXPECT_EQ(photo_read_file(taken) == photo_read_file(path), o <= 1);
    EXPECT_EQ(pic_jpeg_orientation(taken.c_str()), 1);
    img_view *from_project = pic_load_file(taken.c_str());
    ASSERT_NE(from_project, nullptr);
    EXPECT_EQ(from_project->w, 128);
    EXPECT_EQ(photo_corners_of(from_project), upright);
    pic_free(from_project);

    // The export, from the user's file as it is: whole (box larger) and at a reduced scale (box smaller).
    const struct { int box_w, box_h, w, h; } boxes[] = {{800, 600, 128, 64}, {40, 40, 40, 20}};
    for (const auto &box : boxes) {
      img_view *game = exported(path, box.box_w, box.box_h, root / "package");
      ASSERT_NE(game, nullptr) << box.box_w;
      EXPECT_EQ(game->w, box.w);
      EXPECT_EQ(game->h, box.h);
      EXPECT_EQ(photo_corners_of(game), upright) << "box " << box.box_w;
      pic_free(game);
    }
  }
}

}  // namespace
