// Page 2, ORVKSPAGEMAIN: the puzzle picture, the game settings and the background music.
#include "studio/shell/page_picture.h"

#include <QPainter>

#include "studio/completion/music.h"
#include "studio/kit/opendialog.h"
#include "studio/projects/project.h"
#include "studio/settings/preview.h"
#include "studio/settings/settings.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"
#include "studio/shell/picturesize.h"

PagePicture::PagePicture(HeaderBand *studio) : StudioPageWidget(studio, PAGE_PICTURE) {}

bool PagePicture::wouldTake(const QString &path) {
  const int kind = file_kind(path.toUtf8().constData());
  return kind == 1 || kind == 2;
}

bool PagePicture::take(const QString &path) {
  const QByteArray name = path.toUtf8();
  switch (file_kind(name.constData())) {
    case 1: setPicture(path); return project.picture[0] != 0;
    // The background music becomes the project's; its preview starts with the music settings.
    case 2: return take_background_music(path);
    default: return false;
  }
}

void PagePicture::setPicture(const QString &path) {
  if (!setProjectPicture(path)) return;
  preview_invalidate(this);
  note_small_picture(window(), path, PUZZLE_PICTURE_MIN_W, PUZZLE_PICTURE_MIN_H);
}

void PagePicture::onCommand(int id) {
  switch (id) {
    case CMD_INSERT_PICTURE: {
      QString path;
      if (picture_open_dialog(window(), path)) setPicture(path);
      break;
    }
    case CMD_GAME_SETTINGS:
      if (puzzle_settings_dialog(window(), project.kind) == 1) preview_invalidate(this);
      break;
    case CMD_MUSIC:
      if (choose_background_music(window())) music_play_background();
      break;
    default: StudioPageWidget::onCommand(id);
  }
}

// Another page may have changed the picture or the settings (a project opened, a kind chosen).
void PagePicture::onShow() {
  preview_invalidate(this);
  music_play_background();
}

void PagePicture::paintEvent(QPaintEvent *event) {
  StudioPageWidget::paintEvent(event);
  QPainter painter(this);
  preview_paint(painter, false);
}
