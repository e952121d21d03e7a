// The common start of the studio's widget tests: one application for the whole run, the codec library,
// fresh projects and work folders, and a click on a page's button as a user's press and release.
#pragma once

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "studio/kit/imagebutton.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "studio/shell/header.h"
#include "studio/shell/page.h"

// For SetUpTestSuite: wrap in ASSERT_NO_FATAL_FAILURE.
inline void studio_test_start(const char *program) {
  static int argc = 1;
  static char name[64], *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qstrncpy(name, program, sizeof name);
    new QApplication(argc, argv);   // lives for the whole run
  }
  pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
  ASSERT_TRUE(pic_codec_open()) << pic_codec_error();
}

// "projects" and the work folder "kso0" inside `folders`, made the model's folders.
inline bool studio_test_folders(const QTemporaryDir &folders) {
  return folders.isValid() && QDir(folders.path()).mkpath("projects") &&
         project_folders_init_at((folders.path() + "/projects").toUtf8().constData(),
                                 (folders.path() + "/kso0").toUtf8().constData());
}

inline void studio_test_click(HeaderBand *band, int page, int id) {
  ImageButton *button = band->page(page)->button(id);
  ASSERT_TRUE(button) << "page " << page << " has no button " << id;
  const QPointF at(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  QApplication::sendEvent(button, &release);
  QCoreApplication::processEvents();
}
