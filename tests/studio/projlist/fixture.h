// Saved projects for the project list's tests and benchmark, made through the studio's own save.
//
// Usage: after project_folders_init_at(...) and pic_codec_open():
//   std::string photo = fixture_photo(dir + "/a.jpg", QColor(200, 80, 40));
//   std::string folder = fixture_project(KIND_JIGSAW, "Beach", photo);   // "game_0"
//   fixture_copies(folder, 299);                                         // game_1 ... with titles "Project i"
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

#include "studio/projects/project.h"

// A small photo-like JPEG: a gradient in the given colour.
inline std::string fixture_photo(const std::string &path, const QColor &colour, int w = 160, int h = 120) {
  QImage picture(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      picture.setPixelColor(x, y, colour.lighter(70 + 60 * (x + y) / (w + h)));
  picture.save(QString::fromStdString(path), "JPG");
  return path;
}

// A project of the kind with the photo as its picture, saved into a new folder; the folder's name.
inline std::string fixture_project(int kind, const char *title, const std::string &photo) {
  project_new(kind);
  project_set_picture(photo.c_str());
  char folder[PROJECT_NAME_MAX];
  project_allocate_folder(folder, (int)sizeof folder);
  project_save_into(folder);
  project_write_title(folder, title);
  project_clear();
  return folder;
}

// The folder as the launcher installs it: every file name in lower case ("@title.txt").
inline void fixture_as_installed(const std::string &folder) {
  const std::filesystem::path dir = std::filesystem::path(project_projects_folder()) / folder;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const std::string lower = QString::fromStdString(name).toLower().toStdString();
    if (lower != name) std::filesystem::rename(entry.path(), dir / lower);
  }
}

// count copies of a saved folder, "game_1" upwards, titled "Project 1" and so on.
inline void fixture_copies(const std::string &folder, int count) {
  const std::filesystem::path root(project_projects_folder());
  for (int i = 1; i <= count; i++) {
    const std::string copy = "game_" + std::to_string(i);
    std::filesystem::copy(root / folder, root / copy);
    project_write_title(copy.c_str(), ("Project " + std::to_string(i)).c_str());
  }
}
