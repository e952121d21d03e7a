// KSORVPPLIST: the saved projects as tiles on a grey scrolling area, each with its item menu (Open,
// Rename, Delete, Play, Email, Export).
//
// Usage (the project list page):
//   auto *list = new ProjectList(page);                 // place it at (10,19), 630 x 372
//   list->setStudio({kind_installed, open, play, email, export_game});
//   list->reload();                                     // each time the page is shown
#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include <functional>
#include <vector>

#include "studio/projects/kinds.h"
#include "studio/projlist/projlist.h"

class ProjectList : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // What the list asks of the studio around it. kind_installed unset counts as no kind installed; the
  // other three, unset, are skipped (the loaded project is still cleared as the command says).
  struct Studio {
    std::function<bool(int kind)> kind_installed;
    std::function<void(const char *folder)> open;   // clear, load, first edit page of its kind
    // Test play, e-mail and export of the open project; the list has loaded the item's project.
    std::function<void(QWidget *owner)> play, email, export_game;
  };

  explicit ProjectList(QWidget *parent);
  void setStudio(const Studio &studio) { host = studio; }

  // Lists the projects folder again; no item is selected afterwards.
  void reload();
  int count() const { return (int)items.size(); }
  const projlist_item &item(int index) const { return items[(size_t)index]; }
  int selected() const { return selected_index; }
  // An item menu command on the selected item; nothing when no item is selected.
  void runCommand(int command);
  int scrollPosition() const;

  // What the last paint covered (viewport co-ordinates) and how many tiles it drew: tests and benchmarks
  // check that scrolling repaints only what moved.
  QRect lastPaintArea() const { return last_paint; }
  int lastPaintTiles() const { return last_tiles; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent *event) override;
  bool viewportEvent(QEvent *event) override;   // the tool tip: a cut title in full

 private:
  void paintTile(QPainter &painter, int index, const QRect &tile);
  void openMenu(const QPoint &global);
  bool kindTest(int kind);
  // Play, Email and Export: the kind test, the project loaded, the action, and for Email and Export the
  // project cleared again.
  void runOnLoaded(const std::string &folder, int kind, const std::function<void(QWidget *)> &action,
                   bool clear_after);
  void rename(const std::string &folder);
  void remove(const std::string &folder);
  int indexOf(const std::string &folder) const;
  void updateScrollBar();

  Studio host;
  std::vector<projlist_item> items;
  int selected_index = -1;
  int wheel_rest = 0;   // wheel turns below one notch, kept for the next event (touchpads)
  QImage tile_picture, menu_glyph, kind_icons[STUDIO_KIND_COUNT];
  QRect last_paint;
  int last_tiles = 0;
};

// Tests: answers the item menu instead of showing it (the command chosen, 0 for none). Null restores it.
typedef int (*projlist_menu_hook)(const QPoint &global);
void projlist_set_menu_hook(projlist_menu_hook hook);
