// Plays the author's part for the export's end-to-end test: builds a jigsaw project from a picture and a
// music file, saves it, and then exports it or test-plays it through the studio's own commands. With "tiles"
// after the destination the project is a Tile Shuffle of 4 x 3 tiles with the blank at column 1, row 2
// instead; with "pairs" it is a Pair Match of the card pictures given, with that card back and the picture
// as its completion picture.
// Usage: studio_export_driver export STUDIO_DIR PICTURE MUSIC DEST [tiles | pairs BACK CARD...]
//        studio_export_driver play STUDIO_DIR PICTURE MUSIC SCREENSHOT [tiles | pairs BACK CARD...]
//        studio_export_driver list STUDIO_DIR          (titles of the projects, one a line)
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

#include "studio/distribution/commands.h"
#include "studio/distribution/export.h"
#include "studio/pairmatch/cards.h"
#include "studio/projects/codec.h"
#include "studio/projects/project.h"

static void print_box(QWidget *, const QString &text, int) { std::printf("box: %s\n", text.toUtf8().constData()); }

static int answer_name(void *, const char *, char *out, int size) {
  std::snprintf(out, (size_t)size, "My Holiday");
  return 1;
}
static int answer_replace(void *) { return 1; }

static int list_titles(void *, const char *folder) {
  char title[PROJECT_TITLE_MAX];
  if (project_read_title(folder, title, (int)sizeof title)) std::printf("%s\n", title);
  return 1;
}

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const std::string mode = argv[1], studio = argv[2];
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  static const std::string codec = studio + "/Pixolan.dll";   // the codec keeps the name it is given
  pic_codec_set_library_name(codec.c_str());
  if (!pic_codec_open() || !project_folders_init(studio.c_str())) {
    std::printf("no codec or folders\n");
    return 1;
  }
  export_set_studio_folder(studio.c_str());
  distribution_set_message_box(print_box);
  if (mode == "list") {
    project_enumerate(list_titles, nullptr);
    project_folders_done();
    return 0;
  }
  if (argc < 6) return 2;

  const bool tiles = argc > 6 && !std::strcmp(argv[6], "tiles");
  const bool pairs = argc > 9 && !std::strcmp(argv[6], "pairs");
  project_new(tiles ? KIND_TILE_SHUFFLE : pairs ? KIND_PAIR_MATCH : KIND_JIGSAW);
  if (!project_set_picture(argv[3]) || !project_set_background_music(argv[4])) {
    std::printf("project not made\n");
    return 1;
  }
  if (pairs) {
    if (!cards_set_back(argv[7])) {
      std::printf("card back not taken\n");
      return 1;
    }
    for (int i = 8; i < argc; i++)
      if (cards_add(argv[i]) < 0) {
        std::printf("card not taken: %s\n", argv[i]);
        return 1;
      }
    project_set_show_time(1);
  } else if (tiles) {
    project_set_grid(4, 3);
    project_set_blank_tile(1, 2);
  } else {
    project.jigsaw_difficulty = 3;
    project.jigsaw_edge_style = 5;
    project.jigsaw_rotation = 1;
  }
  project_set_completion_text("Well done!\r\nYou have put our holiday back together.");
  const project_prompts prompts = {answer_name, answer_replace, nullptr};
  project_save(&prompts);
  std::printf("saved %s\n", project.folder);

  int status = 0;
  if (mode == "export") {
    status = export_package(nullptr, QString::fromLocal8Bit(argv[5]), EXPORT_PROGRESS_TEXT) ? 0 : 1;
    std::printf("exported %d\n", status == 0);
  } else {
    test_play_command(nullptr);
    // The progress window while the package is written.
    for (int i = 0; i < 5; i++) app.processEvents(QEventLoop::AllEvents, 20);
    QRect area;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->objectName() == "progress149" && w->isVisible()) area = w->frameGeometry().adjusted(-40, -40, 40, 40);
    if (QScreen *screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0, area.x(), area.y(), area.isValid() ? area.width() : -1, area.isValid() ? area.height() : -1)
          .save(QString::fromLocal8Bit(argv[5]));
    std::printf("play started\n");
    QElapsedTimer clock;
    clock.start();
    while (test_play_running() > 0 && clock.elapsed() < 120000) app.processEvents(QEventLoop::AllEvents, 50);
    app.processEvents();
    std::printf("play ended %d\n", test_play_running());
    status = test_play_running() == 0 ? 0 : 1;
  }
  project_folders_done();
  return status;
}
