// The small-picture note: the picture's upright size against the box it is shown in.
#include "studio/shell/picturesize.h"

#include "studio/kit/msgbox.h"
#include "studio/projects/photo.h"

// A size of zero or below, such as an unread one, is never small. A 600 x 500 picture in a 640 x
// 480 box is not small, because 500 reaches 480.
bool picture_is_small(int w, int h, int box_w, int box_h) { return w > 0 && h > 0 && w < box_w && h < box_h; }

QString small_picture_text(int w, int h, int box_w, int box_h) {
  return QString("This picture is small (%1 x %2 pixels), so the game will look blurry.\n"
                 "For a sharp game, insert a larger photo (at least %3 x %4 pixels).")
      .arg(w)
      .arg(h)
      .arg(box_w)
      .arg(box_h);
}

bool note_small_picture(QWidget *owner, const QString &path, int box_w, int box_h) {
  int w = 0, h = 0;
  // When the file's size cannot be read, no note is shown and the result is false.
  if (!photo_file_size(path.toUtf8().constData(), &w, &h) || !picture_is_small(w, h, box_w, box_h)) return false;
  studio_message_box(owner, small_picture_text(w, h, box_w, box_h), QString(), MB_OK | MB_ICONINFORMATION);
  return true;
}
