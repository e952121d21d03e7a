// Page 2, ORVKSPAGEMAIN: the puzzle picture, the game settings and the background music.
#include "studio/shell/page_picture.h"

#include <QPainter>

#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/msgbox.h"
#include "studio/shell/opendialog.h"
#include "studio/shell/pageflow.h"
#include "studio/shell/skin.h"

// The page's content area, below the title and above the action buttons.
static const QRect content_area(10, 19, 630, 372);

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
    case 2: return project_set_background_music(name.constData()) != 0;
    default: return false;
  }
}

void PagePicture::setPicture(const QString &path) {
  if (!project_set_picture(path.toUtf8().constData())) {
    studio_message_box(window(), QString("This picture cannot be read:\n%1").arg(path), QString(),
                       MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  refreshPreview();
}

void PagePicture::onCommand(int id) {
  switch (id) {
    case CMD_INSERT_PICTURE: {
      QString path;
      if (picture_open_dialog(window(), path)) setPicture(path);
      break;
    }
    // Puzzle settings (2011) and background music (2008) come with the jigsaw, Tile Shuffle and music
    // settings; until then they do nothing.
    default: StudioPageWidget::onCommand(id);
  }
}

void PagePicture::onShow() { refreshPreview(); }

void PagePicture::refreshPreview() {
  const QImage picture = image_from_view(project.picture_bitmap);
  preview = picture.isNull() ? QImage()
                             : picture.scaled(content_area.size() - QSize(0, 40), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  update();
}

void PagePicture::paintEvent(QPaintEvent *event) {
  StudioPageWidget::paintEvent(event);
  if (preview.isNull()) return;
  QPainter painter(this);
  const QRect place(content_area.x() + (content_area.width() - preview.width()) / 2, content_area.y() + 20,
                    preview.width(), preview.height());
  painter.drawImage(place.topLeft(), preview);
  painter.setPen(QColor(100, 100, 100));
  painter.drawRect(place.adjusted(-1, -1, 0, 0));
}
