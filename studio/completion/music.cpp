// The studio's music: choosing the project's two music files, and the preview player on the mixer.
#include "studio/completion/music.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <string>

#include "platform/audio.h"
#include "platform/msgbox.h"
#include "studio/kit/mediachoice.h"
#include "studio/kit/msgbox.h"
#include "studio/projects/project.h"

// ---- Player state: one piece at a time ------------------------------------------------------------------------
static bool player_open;
static bool player_loop;
static std::string player_path;
static bool no_sound_told;   // the box about a missing sound device comes once per run

static void mci_error_box(const char *operation, const char *error) {
  char text[600];
  std::snprintf(text, sizeof text, "mci_error: %s - %s", operation, error);
  msgbox_show(nullptr, nullptr, text, MSGBOX_ERROR, MSGBOX_BTN_OK, MSGBOX_OK);
}

// The mixer repeats a looping piece itself, so only a piece played once reports its end: the player closes.
static void piece_finished(int successful) {
  if (!player_open || !successful || player_loop) return;
  music_preview_stop();
}

void music_preview_stop(void) {
  if (!player_open) return;
  audio_music_close();
  player_open = false;
  player_path.clear();
}

bool music_preview_play(const char *path, bool loop) {
  music_preview_stop();
  // The project stops the preview before it replaces a music file that may be the one playing.
  project_set_music_stop_hook(music_preview_stop);
  audio_music_set_notify(piece_finished);
  player_loop = loop;
  player_path = path ? path : "";
  char error[256] = "";
  if (!audio_device_ready(error, (int)sizeof error)) {
    player_path.clear();
    std::fprintf(stderr, "music preview: no sound output (%s)\n", error);
    if (!no_sound_told) {
      no_sound_told = true;
      studio_message_box(nullptr, MUSIC_NO_SOUND_TEXT, QString(), MB_OK | MB_ICONINFORMATION);
    }
    return false;
  }
  if (!audio_music_open(player_path.c_str(), error, (int)sizeof error)) {
    player_path.clear();
    mci_error_box("MCI_OPEN open", error);
    return false;
  }
  player_open = true;
  if (!audio_music_play(loop ? 1 : 0, error, (int)sizeof error)) {
    mci_error_box("MCI_PLAY", error);
    music_preview_stop();
    return false;
  }
  return true;
}

bool music_preview_open(void) { return player_open; }
bool music_preview_looping(void) { return player_open && player_loop; }
const char *music_preview_path(void) { return player_path.c_str(); }

static void play_project_music(const char *name, bool loop) {
  music_preview_stop();
  if (!name[0]) return;
  char path[4096];
  project_work_path(name, path, (int)sizeof path);
  music_preview_play(path, loop);
}

void music_play_background(void) { play_project_music(project.background_music, true); }
void music_play_completion(void) { play_project_music(project.completion_music, false); }

// ---- Choosing ------------------------------------------------------------------------------------------------
bool music_file_is_audio(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(12);
  if (head.startsWith("MThd")) return true;
  return head.size() == 12 && head.startsWith("RIFF") && (head.mid(8) == "WAVE" || head.mid(8) == "RMID");
}

static bool refuse_non_audio(QWidget *parent, const QString &path) {
  if (path.isEmpty() || music_file_is_audio(path)) return false;
  studio_message_box(parent, QString(MUSIC_NOT_AUDIO_TEXT).arg(QFileInfo(path).fileName()), QString(),
                     MB_OK | MB_ICONEXCLAMATION);
  return true;
}

static bool is_work_copy(const QString &path, const char *name) {
  if (!name[0]) return false;
  char work[4096];
  project_work_path(name, work, (int)sizeof work);
  return QFileInfo(path).canonicalFilePath() == QFileInfo(QString::fromUtf8(work)).canonicalFilePath();
}

static bool choose_music(QWidget *parent, char *field, const char *shown, const char *caption,
                         int (*set)(const char *)) {
  QString chosen = QString::fromUtf8(field);
  if (!media_choice_dialog(parent, MEDIA_MUSIC, chosen, caption, QString::fromUtf8(shown[0] ? shown : field)))
    return false;
  // The project's own copy chosen again: replacing it would delete the very file to be copied.
  if (is_work_copy(chosen, field)) return true;
  if (refuse_non_audio(parent, chosen)) return false;
  // Stops the preview and copies the new file in; the old copy goes only once the new one is whole, so a
  // failed copy keeps the old music (an empty path removes the music).
  if (!set(chosen.toUtf8().constData()) && !chosen.isEmpty())
    studio_message_box(parent, QString("This music file cannot be copied into the project:\n%1").arg(chosen), QString(),
                       MB_OK | MB_ICONEXCLAMATION);
  return true;
}

bool choose_background_music(QWidget *parent) {
  return choose_music(parent, project.background_music, project.background_music_name, "Background Music",
                      project_set_background_music);
}

bool choose_completion_music(QWidget *parent) {
  return choose_music(parent, project.completion_music, project.completion_music_name, "Completion Music",
                      project_set_completion_music);
}

// A dropped or offered file becomes the project's music (its own copy offered again is kept) and plays.
static bool take_music(const QString &path, const char *field, int (*set)(const char *), void (*play)(void)) {
  if (refuse_non_audio(nullptr, path)) return false;
  if (!is_work_copy(path, field) && !set(path.toUtf8().constData())) return false;
  play();
  return true;
}

bool take_background_music(const QString &path) {
  return take_music(path, project.background_music, project_set_background_music, music_play_background);
}

bool take_completion_music(const QString &path) {
  return take_music(path, project.completion_music, project_set_completion_music, music_play_completion);
}
