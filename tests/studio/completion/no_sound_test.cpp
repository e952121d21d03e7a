// A computer without sound output: the studio says so once per run in plain words, keeps the music and
// plays nothing; no mixer error reaches the user.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/msgbox.h"
#include "studio/completion/music.h"
#include "studio/kit/msgbox.h"
#include "studio/projects/project.h"
#include "tests/studio/studio_fixture.h"

static QStringList studio_boxes, platform_boxes;
static QList<int> studio_flags;
static int answer_studio_box(const QString &text, const QString &, int flags, bool *) {
  studio_boxes << text;
  studio_flags << flags;
  return ID_OK;
}
static int answer_platform_box(const char *, const char *text, int, int) {
  platform_boxes << text;
  return MSGBOX_OK;
}

TEST(NoSound, SaidOncePerRunAndTheMusicIsKept) {
  // No such audio driver: opening the sound device fails as it does on a computer without one.
  setenv("SDL_AUDIODRIVER", "no-such-sound-output", 1);
  ASSERT_NO_FATAL_FAILURE(studio_test_start("no_sound_test"));
  QTemporaryDir folders;
  ASSERT_TRUE(studio_test_folders(folders));
  studio_msgbox_set_hook(answer_studio_box);
  msgbox_set_hook(answer_platform_box);

  const QString tune = folders.path() + "/tune.wav";
  QFile file(tune);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(28, '\0'));
  file.close();
  project_new(KIND_JIGSAW);
  ASSERT_TRUE(take_background_music(tune));   // chosen: kept although nothing plays
  music_play_background();                    // a page change
  music_play_completion();                    // no completion music: nothing at all
  EXPECT_FALSE(music_preview_play(tune.toUtf8().constData(), false));
  EXPECT_FALSE(music_preview_open());
  EXPECT_STREQ(project.background_music, "bckgmusic.wav");
  ASSERT_EQ(studio_boxes.size(), 1);
  EXPECT_EQ(studio_boxes[0], "This computer has no sound output: the music is kept and will play where there is sound");
  EXPECT_EQ(studio_flags[0], MB_OK | MB_ICONINFORMATION);
  EXPECT_TRUE(platform_boxes.isEmpty()) << platform_boxes.join("\n").toStdString();
  studio_msgbox_set_hook(nullptr);
  msgbox_set_hook(nullptr);
  project_folders_done();
}
