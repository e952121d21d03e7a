// The studio's main window: the skinned frame holding the header band and its pages; files dropped on it
// are offered to the page shown.
#pragma once

#include "studio/kit/frame.h"
#include "studio/shell/pageflow.h"

class HeaderBand;

class StudioWindow : public SkinFrame {
  Q_OBJECT
 public:
  static constexpr int CLIENT_WIDTH = 650, CLIENT_HEIGHT = 516;
  // Centred on the screen area given, visible from creation; the pages come with buildStudio.
  explicit StudioWindow(const QRect &screen);
  void buildStudio(const bool kind_installed[STUDIO_KIND_COUNT]);
  HeaderBand *studio() const { return header; }
  // A later start asked for the window: bring it to the front, restored.
  void bringToFront();
  // Offers files to the page shown; the number taken.
  int offerFiles(const QStringList &paths);

 protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void closeEvent(QCloseEvent *event) override;   // asks before unsaved work is lost

 private:
  HeaderBand *header = nullptr;
};

QRect studio_window_rect(const QRect &screen);
