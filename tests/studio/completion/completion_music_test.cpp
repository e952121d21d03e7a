// Page 3 and the music, offscreen in the real studio window: choosing and saving music, the preview player
// across pages (once, looping, replaced, unplayable), the completion panel stored on leaving, the Preview
// button's rules, and a screenshot of the page.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/studio/studio_fixture.h"

#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/audio.h"
#include "platform/msgbox.h"
#include "studio/completion/music.h"
#include "studio/completion/panel.h"
#include "studio/completion/previewdialog.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/mediachoice.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/opendialog.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/mainwindow.h"
#include "studio/shell/page.h"
#include "studio/shell/page_final.h"

static QStringList studio_boxes, mci_boxes;
static int answer_studio_box(const QString &text, const QString &, int, bool *) {
  studio_boxes << text;
  return ID_OK;
}
static int answer_mci_box(const char *, const char *text, int, int) {
  mci_boxes << text;
  return MSGBOX_OK;
}
static QString next_open;   // what the open dialog answers
static QString music_while_choosing;
static bool answer_open(int, QString &path) {
  music_while_choosing = music_preview_path();
  path = next_open;
  return !path.isEmpty();
}

// A 16-bit mono PCM WAV of a tone lasting `ms`.
static void write_wav(const QString &path, int ms) {
  const uint32_t rate = 22050, samples = rate * (uint32_t)ms / 1000, data = samples * 2;
  QByteArray bytes;
  auto u32 = [&](uint32_t v) { bytes.append((const char *)&v, 4); };
  auto u16 = [&](uint16_t v) { bytes.append((const char *)&v, 2); };
  bytes.append("RIFF");
  u32(36 + data);
  bytes.append("WAVEfmt ");
  u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  bytes.append("data");
  u32(data);
  for (uint32_t i = 0; i < samples; i++) u16((uint16_t)(int16_t)((i / 25) % 2 ? 3000 : -3000));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

static void wait_ms(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Stands in for the project's stop routine: notes whether the player was playing the old copy, still there.
static bool stopped_while_old_copy_there;
static QString watched_copy;
static void watch_stop(void) {
  stopped_while_old_copy_there = music_preview_open() && QFile::exists(watched_copy);
  music_preview_stop();
}

// Acts once on the first visible top-level widget of type T, as soon as a modal loop shows it.
template <class T>
static void when_shown(std::function<void(T *)> act) {
  auto *poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *found = qobject_cast<T *>(w); found && found->isVisible()) {
        poll->stop();
        poll->deleteLater();
        act(found);
        return;
      }
  });
  poll->start(10);
}

class CompletionPage : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(studio_test_start("completion_music_test")); }
  void SetUp() override {
    ASSERT_TRUE(studio_test_folders(folders));
    studio_msgbox_set_hook(answer_studio_box);
    msgbox_set_hook(answer_mci_box);
    open_dialog_set_hook(answer_open);
    studio_boxes.clear();
    mci_boxes.clear();
    const bool installed[3] = {true, true, true};
    window = new StudioWindow(QRect(0, 0, 800, 600));
    window->buildStudio(installed);
    band = window->studio();
  }
  void TearDown() override {
    music_preview_stop();
    delete window;
    studio_msgbox_set_hook(nullptr);
    msgbox_set_hook(nullptr);
    open_dialog_set_hook(nullptr);
  }
  void click(int page, int id) { studio_test_click(band, page, id); }
  QString file(const QString &name) { return folders.path() + "/" + name; }
  QString picture_file(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) picture.setPixelColor(x, y, QColor(40 + x * 180 / w, 90 + y * 120 / h, 200 - x * 100 / w));
    const QString path = file("photo.jpg");
    EXPECT_TRUE(picture.save(path, "JPG"));
    return path;
  }
  PageFinal *finalPage() { return static_cast<PageFinal *>(band->page(PAGE_FINAL)); }

  QTemporaryDir folders;
  StudioWindow *window = nullptr;
  HeaderBand *band = nullptr;
};

TEST_F(CompletionPage, WavBackgroundMusicIsCopiedKeepingItsCaseAndSaved) {
  project_new(KIND_JIGSAW);
  write_wav(file("Tune.WAV"), 200);
  next_open = file("Tune.WAV");
  ASSERT_TRUE(choose_background_music(window));
  EXPECT_STREQ(project.background_music, "bckgmusic.WAV");
  EXPECT_TRUE(QFile::exists(file("kso0/bckgmusic.WAV")));
  ASSERT_TRUE(project_save_into("game_0"));
  EXPECT_TRUE(QFile::exists(file("projects/game_0/bckgmusic.WAV")));
  QFile ini(file("projects/game_0/create.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("bckgmusic=bckgmusic.WAV"));
  // The file dialog cancelled: nothing changes.
  project_set_background_music(nullptr);
  next_open.clear();
  EXPECT_FALSE(choose_background_music(window));
  EXPECT_STREQ(project.background_music, "");
}

// A file that is no music file is refused when chosen or dropped, said so, and not stored; the music the
// project had stays. The music dialog names the file chosen before.
TEST_F(CompletionPage, NonAudioFileIsRefusedAndNotStored) {
  project_new(KIND_JIGSAW);
  write_wav(file("Sunny Day.wav"), 100);
  next_open = file("Sunny Day.wav");
  ASSERT_TRUE(choose_background_music(window));
  EXPECT_STREQ(project.background_music_name, "Sunny Day.wav");
  QFile text(file("notes.wav"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("Shopping: milk, bread, eggs\n");
  text.close();
  EXPECT_FALSE(music_file_is_audio(file("notes.wav")));
  EXPECT_TRUE(music_file_is_audio(file("Sunny Day.wav")));

  next_open = file("notes.wav");
  QString named;
  when_shown<MediaChoiceDialog>([&named](MediaChoiceDialog *choice) {
    named = choice->currentText();
    choice->browseButton()->click();
  });
  EXPECT_FALSE(choose_background_music(window));
  EXPECT_EQ(named, "Now: Sunny Day.wav");
  ASSERT_EQ(studio_boxes.size(), 1);
  EXPECT_EQ(studio_boxes[0], QString(MUSIC_NOT_AUDIO_TEXT).arg("notes.wav"));
  EXPECT_STREQ(project.background_music, "bckgmusic.wav");
  EXPECT_STREQ(project.background_music_name, "Sunny Day.wav");
  EXPECT_TRUE(mci_boxes.isEmpty());

  // Dropped on a page: refused the same way.
  EXPECT_FALSE(take_completion_music(file("notes.wav")));
  EXPECT_EQ(studio_boxes.size(), 2);
  EXPECT_STREQ(project.completion_music, "");
  // The name is saved with the project and read back.
  ASSERT_TRUE(project_save_into("game_0"));
  project_clear();
  ASSERT_TRUE(project_load("game_0"));
  EXPECT_STREQ(project.background_music_name, "Sunny Day.wav");
}

TEST_F(CompletionPage, PicturePageToCompletionPageSwapsTheMusic) {
  project_new(KIND_JIGSAW);
  write_wav(file("loop.wav"), 150);
  write_wav(file("fanfare.wav"), 150);
  ASSERT_TRUE(project_set_background_music(file("loop.wav").toUtf8().constData()));
  ASSERT_TRUE(project_set_completion_music(file("fanfare.wav").toUtf8().constData()));
  band->showPage(PAGE_PICTURE);
  music_play_background();   // what the picture page does when shown
  EXPECT_TRUE(music_preview_looping());
  EXPECT_TRUE(QString(music_preview_path()).endsWith("/bckgmusic.wav"));

  band->showPage(PAGE_FINAL);
  EXPECT_TRUE(music_preview_open());
  EXPECT_FALSE(music_preview_looping());
  EXPECT_TRUE(QString(music_preview_path()).endsWith("/finalmusic.wav"));
  EXPECT_TRUE(mci_boxes.isEmpty()) << mci_boxes.join("\n").toStdString();

  // The completion music plays once: the player closes itself at its end.
  QElapsedTimer clock;
  clock.start();
  while (music_preview_open() && clock.elapsed() < 3000) wait_ms(20);
  EXPECT_FALSE(music_preview_open());
  EXPECT_FALSE(audio_music_is_open());

  // The background music goes on past its end (the mixer repeats it without a gap).
  music_play_background();
  wait_ms(600);
  EXPECT_TRUE(music_preview_open());
  EXPECT_TRUE(audio_music_is_playing());

  // Coming back to the completion page plays its music again; leaving it stops the music.
  band->showPage(PAGE_PICTURE);
  band->showPage(PAGE_FINAL);
  EXPECT_TRUE(music_preview_open());
  EXPECT_FALSE(music_preview_looping());
  band->showPage(PAGE_EXPORT);
  EXPECT_FALSE(music_preview_open());
}

TEST_F(CompletionPage, NewMusicStopsTheOldBeforeItsCopyIsReplaced) {
  project_new(KIND_JIGSAW);
  write_wav(file("old.wav"), 300);
  write_wav(file("new.wav"), 500);
  ASSERT_TRUE(project_set_completion_music(file("old.wav").toUtf8().constData()));
  band->showPage(PAGE_FINAL);
  ASSERT_TRUE(music_preview_open());
  watched_copy = file("kso0/finalmusic.wav");
  ASSERT_TRUE(QFile::exists(watched_copy));

  // Set Completion Music on a project that has music: the choice dialog, then its Browse button; the open
  // dialog runs while the old piece still plays, and the copy is replaced only after the preview stopped.
  next_open = file("new.wav");
  project_set_music_stop_hook(watch_stop);
  when_shown<MediaChoiceDialog>([](MediaChoiceDialog *choice) {
    EXPECT_EQ(choice->windowTitle(), "Set Completion Music");
    EXPECT_EQ(choice->useBox()->text(), "Use Completion Music");
    choice->browseButton()->click();
  });
  click(PAGE_FINAL, CMD_MUSIC);
  EXPECT_TRUE(music_while_choosing.endsWith("/finalmusic.wav")) << "still playing while the user chooses";
  EXPECT_TRUE(stopped_while_old_copy_there) << "the preview stops before the old copy is deleted";
  EXPECT_STREQ(project.completion_music, "finalmusic.wav");
  EXPECT_EQ(QFile(file("kso0/finalmusic.wav")).size(), QFile(file("new.wav")).size());
  // After OK the page plays the new piece.
  EXPECT_TRUE(music_preview_open());
  EXPECT_TRUE(mci_boxes.isEmpty());

  // Unticking "Use ..." and OK removes the music: the preview stops and the copy goes.
  when_shown<MediaChoiceDialog>([](MediaChoiceDialog *choice) {
    choice->useBox()->setChecked(false);
    QTest::keyClick(choice, Qt::Key_Return);
  });
  click(PAGE_FINAL, CMD_MUSIC);
  EXPECT_STREQ(project.completion_music, "");
  EXPECT_FALSE(QFile::exists(file("kso0/finalmusic.wav")));
  EXPECT_FALSE(music_preview_open());
}

TEST_F(CompletionPage, UnplayableMusicShowsTheMixersError) {
  project_new(KIND_JIGSAW);
  QFile bad(file("broken.wav"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("this is not music at all");
  bad.close();
  ASSERT_TRUE(project_set_completion_music(file("broken.wav").toUtf8().constData()));
  band->showPage(PAGE_FINAL);
  ASSERT_EQ(mci_boxes.size(), 1);
  EXPECT_TRUE(mci_boxes[0].startsWith("mci_error: MCI_OPEN open - ")) << mci_boxes[0].toStdString();
  EXPECT_GT(mci_boxes[0].size(), (int)strlen("mci_error: MCI_OPEN open - ")) << "the mixer's own words follow";
  EXPECT_FALSE(music_preview_open());
  // A name whose copy went missing fails the same way.
  QFile::remove(file("kso0/finalmusic.wav"));
  music_play_completion();
  EXPECT_EQ(mci_boxes.size(), 2);
  EXPECT_FALSE(music_preview_open());
}

TEST_F(CompletionPage, PanelIsFilledOnShowAndStoredOnLeaving) {
  project_new(KIND_JIGSAW);
  project_set_completion_text("First line\nSecond line");
  project_set_show_time(1);
  band->showPage(PAGE_FINAL);
  CompletionPanel *panel = finalPage()->panel();
  EXPECT_EQ(panel->geometry(), QRect(10, 19, 630, 372));
  EXPECT_EQ(panel->textEdit()->toPlainText(), "First line\nSecond line");
  EXPECT_TRUE(panel->timerBox()->isChecked());
  EXPECT_FALSE(panel->imageLabel()->isVisible());
  EXPECT_FALSE(finalPage()->button(CMD_INSERT_PICTURE)->isVisible());

  panel->textEdit()->setPlainText("Well done!");
  panel->timerBox()->setChecked(false);
  band->showPage(PAGE_EXPORT);
  EXPECT_STREQ(project_completion_text(), "Well done!");
  EXPECT_EQ(project_show_time(), 0);

  band->showPage(PAGE_FINAL);
  panel->textEdit()->clear();
  band->back();
  EXPECT_EQ(project.completion_text, nullptr) << "an empty text is stored as none";
}

TEST_F(CompletionPage, PreviewNeedsAPictureForPairMatch) {
  project_new(KIND_PAIR_MATCH);
  band->showPage(PAGE_FINAL);
  EXPECT_TRUE(finalPage()->panel()->imageLabel()->isVisible());
  EXPECT_TRUE(finalPage()->button(CMD_INSERT_PICTURE)->isVisible());
  finalPage()->panel()->textEdit()->setPlainText("typed before Preview");
  click(PAGE_FINAL, CMD_PLAY);
  ASSERT_EQ(studio_boxes.size(), 1);
  EXPECT_EQ(studio_boxes[0], "Please insert an image.");
  EXPECT_EQ(project.completion_text, nullptr) << "nothing more happens";

  // With a picture, Preview stores the panel first and opens the dialog (closed here by a timer).
  next_open = picture_file(100, 80);
  click(PAGE_FINAL, CMD_INSERT_PICTURE);
  ASSERT_STREQ(project.picture, "image.jpg");
  bool opened = false;
  when_shown<CompletionPreviewDialog>([&](CompletionPreviewDialog *dialog) {
    opened = true;
    EXPECT_EQ(dialog->windowTitle(), "Preview");
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
  });
  click(PAGE_FINAL, CMD_PLAY);
  EXPECT_TRUE(opened);
  EXPECT_STREQ(project_completion_text(), "typed before Preview");
}

TEST_F(CompletionPage, Screenshots) {
  project_new(KIND_PAIR_MATCH);
  ASSERT_TRUE(project_set_picture(picture_file(640, 480).toUtf8().constData()));
  project_set_completion_text("You found every pair! Love from Gran.");
  project_set_show_time(1);
  band->showPage(PAGE_FINAL);
  QCoreApplication::processEvents();
  QDir().mkpath(SUITE_SCREENSHOT_DIR);
  EXPECT_TRUE(window->grab().save(SUITE_SCREENSHOT_DIR "/completion_page_pair_match.png"));
  project_new(KIND_JIGSAW);
  band->showPage(PAGE_PICTURE);
  band->showPage(PAGE_FINAL);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->grab().save(SUITE_SCREENSHOT_DIR "/completion_page_jigsaw.png"));
}
