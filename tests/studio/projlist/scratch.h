// The base of the project list's tests: a QApplication, the codec from the build, and a projects folder
// and work folder of their own in a temporary folder, with one photo to save projects from.
#pragma once

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "studio/projects/codec.h"
#include "studio/projects/project.h"
#include "tests/studio/projlist/fixture.h"

class ProjectsScratch : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "projlist", *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);   // lives for the whole run
    pic_codec_set_library_name(SUITE_DIST_DIR "/Pixolan.dll");
    ASSERT_TRUE(pic_codec_open()) << pic_codec_error();
  }
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.path().toStdString();
    ASSERT_TRUE(project_folders_init_at((root + "/projects").c_str(), (root + "/work").c_str()));
    photo = fixture_photo(root + "/photo.jpg", QColor(60, 140, 90));
  }
  void TearDown() override { project_folders_done(); }

  QTemporaryDir dir;
  std::string root, photo;
};
