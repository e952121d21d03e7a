// Page 3, ORVKSPAGEFINAL: the completion window's text, timer, picture (Pair Match), music and preview.
#include "studio/shell/page_final.h"

#include <QHideEvent>

#include "studio/completion/music.h"
#include "studio/completion/panel.h"
#include "studio/completion/previewdialog.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/opendialog.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/pageflow.h"

enum { CMD_PREVIEW = CMD_PLAY };   // the page's third button carries the play command's id

PageFinal::PageFinal(HeaderBand *studio) : StudioPageWidget(studio, PAGE_FINAL) { settings = new CompletionPanel(this); }

bool PageFinal::wouldTake(const QString &path) {
  const int kind = file_kind(path.toUtf8().constData());
  return kind == 1 || kind == 2;
}

bool PageFinal::take(const QString &path) {
  switch (file_kind(path.toUtf8().constData())) {
    case 1: return setPicture(path);
    case 2: return take_completion_music(path);
    default: return false;
  }
}

bool PageFinal::setPicture(const QString &path) {
  if (!setProjectPicture(path)) return false;
  settings->pictureChanged();
  return true;
}

void PageFinal::onShow() {
  settings->load();
  music_play_completion();
}

void PageFinal::hideEvent(QHideEvent *event) {
  // Leaving the page in any way stores what the controls hold (a minimised window too: showing it again
  // reloads the controls from the project).
  if (settings) settings->store();
  if (!event->spontaneous()) music_preview_stop();
  StudioPageWidget::hideEvent(event);
}

void PageFinal::onCommand(int id) {
  switch (id) {
    case CMD_INSERT_PICTURE: {
      QString path;
      if (picture_open_dialog(window(), path)) setPicture(path);
      break;
    }
    case CMD_MUSIC:
      if (choose_completion_music(window())) music_play_completion();
      break;
    case CMD_PREVIEW:
      if (game_kind_completion_picture(project.kind) && !project.picture[0]) {
        studio_message_box(window(), TEXT_INSERT_IMAGE, QString(), MB_OK | MB_ICONEXCLAMATION);
        break;
      }
      settings->store();
      show_completion_preview(window());
      break;
    default: StudioPageWidget::onCommand(id);
  }
}
