// The small-picture note: which sizes are small for a box, and the one box shown on insertion.
#include "studio/shell/picturesize.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "studio/kit/msgbox.h"

namespace {

// These collect the text and flags of every box the hook is asked to show. Returning ID_OK stands
// for the user's answer, so no box appears.
QStringList shown;
int shown_flags;
int record_box(const QString &text, const QString &, int flags, bool *) {
  shown << text;
  shown_flags = flags;
  return ID_OK;
}

// A picture is small only when it is narrower and also lower than the box. So 639 x 479 is small,
// but 640 x 479 is not, and 0 x 0 is not small either.
TEST(PictureSize, SmallMeansTheGameWouldEnlargeIt) {
  const struct { int w, h, box_w, box_h; bool small; } rows[] = {
      {40, 30, 640, 480, true},    {639, 479, 640, 480, true},   {640, 479, 640, 480, false},
      {639, 480, 640, 480, false}, {480, 640, 640, 480, false},  {1000, 100, 640, 480, false},
      {127, 127, 128, 128, true},  {128, 60, 128, 128, false},   {0, 0, 640, 480, false},
  };
  for (const auto &r : rows)
    EXPECT_EQ(picture_is_small(r.w, r.h, r.box_w, r.box_h), r.small) << r.w << " x " << r.h << " in " << r.box_w;
}

// Only the 40 x 30 file raises a box. The large file and the missing file both return false
// without one, so exactly one text is recorded. That text is compared with small_picture_text for
// a 640 x 480 box.
TEST(PictureSize, TheNoteNamesTheSizesOnceAndOffersOnlyOk) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString small = folder.filePath("tiny.png"), large = folder.filePath("large.bmp");
  ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(small));
  ASSERT_TRUE(QImage(800, 600, QImage::Format_RGB32).save(large));
  studio_msgbox_set_hook(record_box);
  EXPECT_TRUE(note_small_picture(nullptr, small, PUZZLE_PICTURE_MIN_W, PUZZLE_PICTURE_MIN_H));
  EXPECT_FALSE(note_small_picture(nullptr, large, PUZZLE_PICTURE_MIN_W, PUZZLE_PICTURE_MIN_H));
  EXPECT_FALSE(note_small_picture(nullptr, folder.filePath("missing.jpg"), 640, 480));
  studio_msgbox_set_hook(nullptr);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0], small_picture_text(40, 30, 640, 480));
  EXPECT_TRUE(shown[0].contains("40 x 30")) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains("blurry")) << shown[0].toStdString();
  EXPECT_EQ(shown_flags, MB_OK | MB_ICONINFORMATION);
}

}  // namespace
