// Card slots and the card back on the open project: digests, duplicates, the lowest free slot, the
// 50-picture limit, thumbnails and the card back fitted both ways, with pictures made by the codec.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shared/project_keys.h"
#include "studio/pairmatch/cards.h"
#include "studio/projects/codec.h"
#include "studio/projects/picture.h"
#include "studio/projects/project.h"
#include "tests/studio/photo_fixtures.h"

class PairMatchCards : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
    ASSERT_TRUE(pic_codec_open()) << pic_codec_error();
  }
  void SetUp() override {
    ASSERT_TRUE(folders.isValid());
    QDir(folders.path()).mkpath("projects");
    ASSERT_TRUE(project_folders_init_at(path("projects").c_str(), path("kso0").c_str()));
    project_new(KIND_PAIR_MATCH);
  }
  void TearDown() override { project_folders_done(); }

  std::string path(const QString &name) const { return (folders.path() + "/" + name).toStdString(); }
  bool in_work_folder(const char *name) const { return QFile::exists(folders.path() + "/kso0/" + name); }
  // A picture of its own colours for every seed; saved as JPEG unless the name ends in ".bmp".
  std::string picture(const QString &name, int w, int h, int seed) {
    img_view *p = pic_new(w, h, IMG_24BIT);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        uint8_t *px = p->pixels + (long)y * p->stride + x * 3;
        px[0] = (uint8_t)(seed * 37 + x * 200 / w);
        px[1] = (uint8_t)(seed * 91 + y * 200 / h);
        px[2] = (uint8_t)(seed * 53 + 60);
      }
    const std::string file = path(name);
    EXPECT_TRUE(name.endsWith(".bmp") ? pic_save_bmp(p, file.c_str()) : pic_save_jpg(p, file.c_str(), 90));
    pic_free(p);
    return file;
  }
  std::string copy(const std::string &from, const QString &name) {
    const std::string to = path(name);
    EXPECT_TRUE(QFile::copy(QString::fromStdString(from), QString::fromStdString(to)));
    return to;
  }

  QTemporaryDir folders;
};

TEST_F(PairMatchCards, DigestIsMd5OfTheBytes) {
  const struct { const char *bytes; const char *md5; } table[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
  };
  for (const auto &row : table) {
    QFile file(QString::fromStdString(path("bytes")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(row.bytes);
    file.close();
    char digest[33];
    ASSERT_TRUE(cards_md5_text(path("bytes").c_str(), digest));
    EXPECT_STREQ(digest, row.md5);
  }
  char digest[33] = "x";
  EXPECT_FALSE(cards_md5_text(path("missing").c_str(), digest));
  EXPECT_STREQ(digest, "");
}

TEST_F(PairMatchCards, DuplicateUnderAnotherNameRefusedUntilDeleted) {
  const std::string first = picture("beach.jpg", 300, 200, 1);
  const std::string same = copy(first, "beach copy.JPEG");
  ASSERT_EQ(cards_add(first.c_str()), 0);
  EXPECT_EQ(cards_add(first.c_str()), CARD_DUPLICATE);
  EXPECT_EQ(cards_add(same.c_str()), CARD_DUPLICATE);
  EXPECT_EQ(cards_refusal_text(CARD_DUPLICATE, same.c_str()), TEXT_CARD_DUPLICATE);
  EXPECT_EQ(cards_used_count(), 1);

  cards_delete(0);
  EXPECT_FALSE(in_work_folder("mem_0.jpg"));
  EXPECT_STREQ(project.cards[0].digest, "");
  EXPECT_EQ(cards_add(same.c_str()), 0);
  EXPECT_TRUE(in_work_folder("mem_0.jpg"));
}

TEST_F(PairMatchCards, DeletedSlotIsReusedFirst) {
  for (int i = 0; i < 4; i++) ASSERT_EQ(cards_add(picture(QString("p%1.jpg").arg(i), 120, 90, i).c_str()), i);
  cards_delete(2);
  cards_delete(1);
  EXPECT_EQ(cards_used_count(), 2);
  EXPECT_EQ(cards_add(picture("new1.jpg", 120, 90, 11).c_str()), 1);
  EXPECT_EQ(cards_add(picture("new2.jpg", 120, 90, 12).c_str()), 2);
  EXPECT_EQ(cards_add(picture("new3.jpg", 120, 90, 13).c_str()), 4);
}

TEST_F(PairMatchCards, FiftyFullDuplicateComesFirst) {
  const std::string base = picture("base.jpg", 64, 48, 3);
  QFile source(QString::fromStdString(base));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  // Fifty different files of one picture: a byte after the end marker changes the digest only.
  for (int i = 0; i < CARDS_MAX; i++) {
    QFile card(QString::fromStdString(path(QString("card%1.jpg").arg(i))));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write(bytes + QByteArray(1, (char)i));
    card.close();
    ASSERT_EQ(cards_add(path(QString("card%1.jpg").arg(i)).c_str()), i);
  }
  EXPECT_EQ(cards_used_count(), CARDS_MAX);
  EXPECT_EQ(cards_add(picture("one more.jpg", 64, 48, 9).c_str()), CARD_NO_ROOM);
  EXPECT_EQ(cards_refusal_text(CARD_NO_ROOM, ""), TEXT_CARD_NO_ROOM);
  EXPECT_EQ(cards_add(path("card7.jpg").c_str()), CARD_DUPLICATE);
  EXPECT_EQ(cards_add(base.c_str()), CARD_NO_ROOM);
}

TEST_F(PairMatchCards, BadInputTakesNoSlot) {
  QFile junk(QString::fromStdString(path("junk.jpg")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("\xFF\xD8 not really a picture");
  junk.close();
  EXPECT_EQ(cards_add(""), CARD_NO_FILE);
  EXPECT_EQ(cards_add(nullptr), CARD_NO_FILE);
  EXPECT_EQ(cards_add(path("nowhere.jpg").c_str()), CARD_NO_FILE);
  EXPECT_EQ(cards_refusal_text(CARD_NO_FILE, ""), "");
  EXPECT_EQ(cards_add(path("junk.jpg").c_str()), CARD_UNREADABLE);
  EXPECT_EQ(cards_refusal_text(CARD_UNREADABLE, "/x/junk.jpg"), "This picture cannot be read:\n/x/junk.jpg");
  // 251 bytes of progressive JPEG claiming 64529 x 8457 pixels: the reduced-scale decoding must not take
  // it on (it held coefficients for every declared block: gigabytes, many seconds); the codec refuses it.
  QFile giant(QString::fromStdString(path("giant.jpg")));
  ASSERT_TRUE(giant.open(QIODevice::WriteOnly));
  giant.write(QByteArray::fromBase64(
      "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAA0JCgsKCA0LCgsODg0PEyAVExISEyccHhcgLikxMC4pJCwzOko+MzZGNywtQFdBRkxOUlNS"
      "Mj5aYVpQYEpRUk//2wBDAQ4ODhMREyYVFSZPNS01T09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09PT09P"
      "T0//wgARCCEJ/BEDASIAAhEBAxEB/8QAFgABAQEAAAAAAAAAAAAAAAAAAAUD/8QAFQEBAQAAAAAAAAAAAAAAAAAAAAX/2gAMAwEAAhAD"
      "EAAAAdFpAAABPxCUSiVj/9k="));
  giant.close();
  EXPECT_EQ(cards_add(path("giant.jpg").c_str()), CARD_UNREADABLE);
  EXPECT_EQ(cards_used_count(), 0);
  EXPECT_FALSE(in_work_folder("mem_0.jpg"));
  // The refused files' digests do not block a good picture in the same slot.
  EXPECT_EQ(cards_add(picture("good.jpg", 80, 60, 5).c_str()), 0);
}

// White square, black one-pixel frame, the fitted picture centred: a 300 x 150 picture becomes 128 x 64.
TEST_F(PairMatchCards, ThumbnailFramesTheFittedPicture) {
  for (const QString name : {"wide.jpg", "wide.bmp"}) {
    project_clear();
    ASSERT_EQ(cards_add(picture(name, 300, 150, 2).c_str()), 0) << name.toStdString();
    EXPECT_TRUE(in_work_folder("mem_0.jpg"));
    const img_view *t = cards_thumbnail(0);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->w, 128);
    ASSERT_EQ(t->h, 128);
    auto at = [t](int x, int y) { return t->pixels + (long)y * t->stride + x * 3; };
    for (int i = 0; i < 128; i++)
      for (const uint8_t *edge : {at(i, 0), at(i, 127), at(0, i), at(127, i)})
        ASSERT_EQ(edge[0] + edge[1] + edge[2], 0) << "frame at " << i;
    EXPECT_EQ(at(64, 10)[0] + at(64, 10)[1] + at(64, 10)[2], 3 * 255);   // white above the picture
    EXPECT_EQ(at(64, 117)[0] + at(64, 117)[1] + at(64, 117)[2], 3 * 255);
    const uint8_t *middle = at(64, 64);   // the picture's own colours (seed 2: red channel 166)
    EXPECT_NEAR(middle[2], 166, 6);
  }
}

// The reduced-scale JPEG decoding gives the thumbnail that decoding at full size gives, within JPEG noise
// (a smooth picture: on sharp edges the two differ by where their filters sit, a fraction of a pixel).
TEST_F(PairMatchCards, FastThumbnailMatchesFullDecode) {
  const std::string photo = picture("photo.jpg", 2400, 1600, 0);
  img_view *fast = cards_load_fitted(photo.c_str(), 128, 128);
  img_view *full = pic_load_fitted(photo.c_str(), 128, 128, 1);
  ASSERT_TRUE(fast && full);
  ASSERT_EQ(fast->w, full->w);
  ASSERT_EQ(fast->h, full->h);
  long worst = 0;
  for (int y = 0; y < fast->h; y++)
    for (int x = 0; x < fast->w * 3; x++) {
      const int a = fast->pixels[(long)y * fast->stride + x], b = full->pixels[(long)y * full->stride + x];
      worst = std::max(worst, (long)std::abs(a - b));
    }
  EXPECT_LE(worst, 4);
  pic_free(fast);
  pic_free(full);
}

TEST_F(PairMatchCards, CardBackFittedBothWays) {
  const struct { int w, h, fit_w, fit_h; } table[] = {{1000, 500, 256, 128}, {100, 50, 256, 128}, {40, 80, 128, 256}};
  for (const auto &row : table) {
    ASSERT_TRUE(cards_set_back(picture("back.jpg", row.w, row.h, 6).c_str()));
    EXPECT_STREQ(project.card_back, PROJECT_CARD_BACK_FILE);
    EXPECT_TRUE(in_work_folder(PROJECT_CARD_BACK_FILE));
    ASSERT_TRUE(project.card_back_thumbnail);
    EXPECT_EQ(project.card_back_thumbnail->w, row.fit_w) << row.w << " x " << row.h;
    EXPECT_EQ(project.card_back_thumbnail->h, row.fit_h) << row.w << " x " << row.h;
  }
  // A picture that cannot be read keeps the card back; an empty path removes it.
  QFile junk(QString::fromStdString(path("junk.bmp")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("BM nonsense");
  junk.close();
  EXPECT_FALSE(cards_set_back(path("junk.bmp").c_str()));
  EXPECT_STREQ(project.card_back, PROJECT_CARD_BACK_FILE);
  EXPECT_TRUE(project.card_back_thumbnail);
  EXPECT_TRUE(cards_set_back(""));
  EXPECT_STREQ(project.card_back, "");
  EXPECT_FALSE(project.card_back_thumbnail);
  EXPECT_FALSE(in_work_folder(PROJECT_CARD_BACK_FILE));
}

// Saved and loaded, the slots keep their numbers and digests (a gap at slot 0 included).
TEST_F(PairMatchCards, SlotsSurviveSaveAndLoad) {
  ASSERT_EQ(cards_add(picture("a.jpg", 90, 60, 7).c_str()), 0);
  ASSERT_EQ(cards_add(picture("b.jpg", 90, 60, 8).c_str()), 1);
  ASSERT_EQ(cards_add(picture("c.bmp", 90, 60, 9).c_str()), 2);
  cards_delete(0);
  const std::string digest = project.cards[2].digest;
  ASSERT_TRUE(project_save_into("game_0"));
  project_clear();
  ASSERT_TRUE(project_load("game_0"));
  EXPECT_EQ(cards_used_count(), 2);
  EXPECT_FALSE(cards_thumbnail(0));
  EXPECT_TRUE(cards_thumbnail(1) && cards_thumbnail(2));
  EXPECT_EQ(project.cards[2].digest, digest);
  EXPECT_EQ(cards_add(path("b.jpg").c_str()), CARD_DUPLICATE);
}

// A phone photo taken as a card and as the card back shows upright, while the duplicate test still sees
// the bytes the user chose: the same photo without its EXIF block is another card.
TEST_F(PairMatchCards, TurnedPhotosAreUprightAndDigestsStayOnTheUsersBytes) {
  const int stored[4] = {PHOTO_GREEN, PHOTO_YELLOW, PHOTO_RED, PHOTO_BLUE};   // orientation 6 of the quadrants
  img_view *sideways = photo_quadrants(256, 512, stored);
  const std::string turned = path("turned.jpg"), plain = path("plain.jpg");
  ASSERT_TRUE(photo_write_oriented_jpeg(sideways, turned, 6, true));
  ASSERT_TRUE(photo_write_oriented_jpeg(sideways, plain, 0, true));
  pic_free(sideways);
  const int slot = cards_add(turned.c_str());
  ASSERT_GE(slot, 0);
  char digest[33];
  ASSERT_TRUE(cards_md5_text(turned.c_str(), digest));
  EXPECT_STREQ(project.cards[slot].digest, digest);
  EXPECT_EQ(cards_add(turned.c_str()), CARD_DUPLICATE);
  EXPECT_GE(cards_add(plain.c_str()), 0);
  // The 128 x 128 thumbnail holds the 128 x 64 upright picture between white bands.
  const img_view *thumb = cards_thumbnail(slot);
  ASSERT_NE(thumb, nullptr);
  img_view inside = pic_view(thumb, 0, 32);
  inside.h = 64;
  EXPECT_EQ(photo_corners_of(&inside), photo_upright_corners());
  ASSERT_EQ(cards_set_back(turned.c_str()), 1);
  ASSERT_NE(project.card_back_thumbnail, nullptr);
  EXPECT_EQ(project.card_back_thumbnail->w, 256);
  EXPECT_EQ(project.card_back_thumbnail->h, 128);
  EXPECT_EQ(photo_corners_of(project.card_back_thumbnail), photo_upright_corners());
}
