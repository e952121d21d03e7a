// Pages 5 and 6 in the studio window offscreen: cards inserted, offered, refused and deleted, the board
// rule on Next, the card back, and screenshots of both pages.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/studio/studio_fixture.h"

#include "studio/kit/imagebutton.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/opendialog.h"
#include "studio/pairmatch/cardlist.h"
#include "studio/pairmatch/cards.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"
#include "studio/shell/page_mem.h"
#include "studio/shell/page_memtail.h"

// Boxes are answered from a script and recorded as "caption|text".
static QStringList boxes_seen;
// The scripted answer is put back to ID_YES in SetUp, so a test that sets it to ID_CANCEL does not
// carry that answer into the next test.
static int box_answer = ID_YES;
// Installed as the message-box hook in SetUp, it records every box shown as "caption|text" and
// returns the scripted answer. A box with no caption therefore appears as "|text" in the
// expectations below.
static int answer_box(const QString &text, const QString &caption, int, bool *) {
  boxes_seen << caption + "|" + text;
  return box_answer;
}
static QString dialog_answer;
// Installed as the open-dialog hook, it hands back the scripted path. An empty dialog_answer
// returns false, as though no file was chosen.
static bool answer_open_dialog(int, QString &path) {
  path = dialog_answer;
  return !path.isEmpty();
}

class PairMatchPages : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(studio_test_start("pairmatch_pages_test")); }
  // The hooks are installed and the script is reset before the window is built, so any box shown
  // while the studio starts is already answered and recorded. The card list is fetched only after
  // startNewProject has put a Pair Match project on page 5.
  void SetUp() override {
    ASSERT_TRUE(studio_test_folders(folders));
    studio_msgbox_set_hook(answer_box);
    open_dialog_set_hook(answer_open_dialog);
    boxes_seen.clear();
    box_answer = ID_YES;
    const bool installed[3] = {true, true, true};
    window = new StudioWindow(QRect(0, 0, 800, 600));
    window->buildStudio(installed);
    band = window->studio();
    band->startNewProject(KIND_PAIR_MATCH);
    mem = static_cast<PageMem *>(band->page(5));
    list = mem->cardList();
  }
  void TearDown() override {
    delete window;
    studio_msgbox_set_hook(nullptr);
    open_dialog_set_hook(nullptr);
  }
  // The scene is drawn from the number alone. Calling it twice with the same number and size
  // writes the same bytes to the same file, which is how the duplicate offer is produced.
  void click(int page, int id) { studio_test_click(band, page, id); }
  // A small holiday-like scene, different for every number: sky, sea, a sun and the number.
  QString photo(int number, int w = 320, int h = 240) {
    QImage scene(w, h, QImage::Format_RGB888);
    QPainter p(&scene);
    // Each number steps the hue by 47 degrees, and the sea takes the opposite hue. For example,
    // number 3 gives a sky hue of 141 and a sea hue of 321.
    const QColor sky = QColor::fromHsv((number * 47) % 360, 90, 240), sea = QColor::fromHsv((number * 47 + 180) % 360, 160, 170);
    QLinearGradient air(0, 0, 0, h);
    air.setColorAt(0, sky.lighter(130));
    air.setColorAt(1, sky);
    p.fillRect(0, 0, w, h * 2 / 3, air);
    // The sea height is h - h * 2 / 3 rather than h / 3, so sky and sea cover every row even when
    // h is not divisible by 3. For h = 280 that is 186 rows of sky and 94 of sea.
    p.fillRect(0, h * 2 / 3, w, h - h * 2 / 3, sea);
    p.setBrush(QColor(255, 210, 60));
    p.setPen(Qt::NoPen);
    // The sun's centre lies between 20% and 79% of the width. For number 3, 3 * 13 % 60 = 39, so
    // on a 320-wide scene it sits at x = 320 * 59 / 100 = 188.
    p.drawEllipse(QPoint(w * (20 + number * 13 % 60) / 100, h / 3), h / 7, h / 7);
    p.setPen(Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(h / 3);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, h / 3, w, h * 2 / 3), Qt::AlignCenter, QString::number(number));
    p.end();
    const QString path = folders.path() + QString("/photo%1.jpg").arg(number);
    EXPECT_TRUE(scene.save(path, "JPG", 90));
    return path;
  }
  // The key is sent straight to the list, so it acts on the list's current row without the window
  // needing focus.
  void pressDelete() {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &key);
  }
  void screenshot(const char *name) {
    QDir().mkpath(SUITE_SCREENSHOT_DIR);
    EXPECT_TRUE(window->grab().save(QString(SUITE_SCREENSHOT_DIR "/") + name));
  }

  QTemporaryDir folders;
  StudioWindow *window = nullptr;
  HeaderBand *band = nullptr;
  PageMem *mem = nullptr;
  CardList *list = nullptr;
};

TEST_F(PairMatchPages, InsertOfferRefuseDeleteAndNext) {
  ASSERT_EQ(band->currentPage(), 5);
  dialog_answer = photo(0);
  click(5, CMD_INSERT_PICTURE);
  ASSERT_EQ(list->count(), 1);
  // The first card goes into slot 0.
  EXPECT_EQ(list->slotAt(0), 0);
  for (int i = 1; i < 5; i++) EXPECT_TRUE(band->offer(photo(i)));
  EXPECT_EQ(list->count(), 5);

  // Five pictures do not fill the board. Six would, by adding one, and three would, by deleting
  // two, so Next stays on page 5 and shows that advice.
  click(5, CMD_NEXT);
  EXPECT_EQ(band->currentPage(), 5);
  EXPECT_EQ(boxes_seen, QStringList{"|Please add 1 image or delete 2 image(s) to obtain a full matrix."});

  boxes_seen.clear();
  EXPECT_FALSE(band->offer(photo(3)));   // the same bytes again
  EXPECT_EQ(boxes_seen, QStringList{"|" TEXT_CARD_DUPLICATE});
  EXPECT_EQ(list->count(), 5);

  boxes_seen.clear();
  list->setCurrentRow(1);
  // The box is still shown and recorded on the refused delete, which is why two identical entries
  // are expected below.
  box_answer = ID_CANCEL;   // No
  pressDelete();
  EXPECT_EQ(list->count(), 5);
  box_answer = ID_YES;
  pressDelete();
  EXPECT_EQ(boxes_seen, QStringList({"Delete|" TEXT_CARD_DELETE, "Delete|" TEXT_CARD_DELETE}));
  EXPECT_EQ(list->count(), 4);
  // Deleting row 1 frees slot 1 and clears its thumbnail. The row that held slot 2 moves up into
  // row 1.
  EXPECT_FALSE(cards_thumbnail(1));
  EXPECT_EQ(list->slotAt(1), 2);

  EXPECT_TRUE(band->offer(photo(5)));
  EXPECT_TRUE(band->offer(photo(6)));
  // With six pictures the board is full, so Next now moves on.
  EXPECT_EQ(list->slotAt(4), 1);   // the freed slot, listed last as it came last
  click(5, CMD_NEXT);
  EXPECT_EQ(band->currentPage(), 6);

  // Back on the page the list is rebuilt in slot order.
  click(6, CMD_BACK);
  // After Back, the list is rebuilt in slot order: the card that went into freed slot 1 is no
  // longer listed last.
  ASSERT_EQ(list->count(), 6);
  for (int row = 0; row < 6; row++) EXPECT_EQ(list->slotAt(row), row);
}

TEST_F(PairMatchPages, TooFewCardsAndMusicOffer) {
  click(5, CMD_NEXT);
  EXPECT_EQ(boxes_seen, QStringList{"|" TEXT_CARDS_TOO_FEW});
  EXPECT_EQ(band->currentPage(), 5);
  // The file holds only the four-byte MIDI header tag, yet it is accepted as background music.
  const QString music = folders.path() + "/tune.mid";
  QFile tune(music);
  ASSERT_TRUE(tune.open(QIODevice::WriteOnly));
  tune.write("MThd");
  tune.close();
  EXPECT_TRUE(band->wouldTake(music));
  band->offer(music);
  EXPECT_STRNE(project.background_music, "");
  EXPECT_FALSE(band->wouldTake(folders.path() + "/notes.txt"));
}

TEST_F(PairMatchPages, CardBackPageAndScreenshots) {
  // Twelve pictures fill the board. Pictures 4 and 9 are portrait 200 x 280, so the screenshot
  // shows both shapes.
  for (int i = 0; i < 12; i++) ASSERT_TRUE(band->offer(i % 5 == 4 ? photo(i, 200, 280) : photo(i)));
  list->setCurrentRow(5);
  list->scrollToTop();
  QCoreApplication::processEvents();
  screenshot("pairmatch_cards.png");
  click(5, CMD_NEXT);
  ASSERT_EQ(band->currentPage(), 6);

  EXPECT_FALSE(band->wouldTake(folders.path() + "/tune.wav"));
  dialog_answer = photo(40, 600, 450);   // no card back yet: the open dialog comes at once
  click(6, CMD_INSERT_PICTURE);
  ASSERT_TRUE(project.card_back_thumbnail);
  // A 600 x 450 picture keeps its 4:3 shape inside 256 x 256: 256 wide by 192 high.
  EXPECT_EQ(project.card_back_thumbnail->w, 256);
  EXPECT_EQ(project.card_back_thumbnail->h, 192);
  EXPECT_TRUE(band->offer(photo(41, 150, 200)));   // a small portrait one is enlarged to fit
  EXPECT_EQ(project.card_back_thumbnail->w, 192);
  EXPECT_EQ(project.card_back_thumbnail->h, 256);
  QCoreApplication::processEvents();
  screenshot("pairmatch_card_back.png");

  // The page draws the card back centred in a black frame inside the 256 x 256 outline.
  const QImage page = band->page(6)->grab().toImage();
  // These two points are 255 pixels apart on each axis, so they are opposite corners of the 256 x
  // 256 outline running from 197 to 452.
  EXPECT_EQ(page.pixelColor(197, 77), QColor(Qt::black));
  EXPECT_EQ(page.pixelColor(452, 332), QColor(Qt::black));
  // The 192-wide picture is centred in 256, which leaves (256 - 192) / 2 = 32 pixels on each side.
  // It therefore starts at 197 + 32 = 229, and x = 228 is still frame.
  EXPECT_EQ(page.pixelColor(228, 200), QColor(Qt::black));   // left of the 192-wide picture at 229
  click(6, CMD_NEXT);
  EXPECT_EQ(band->currentPage(), 3);
}
