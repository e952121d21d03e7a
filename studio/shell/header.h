// ORVKSCOVER: the band under the caption that holds the kind badge, Home, web site and Help, and the nine
// pages; it owns the page flow and tears the studio down at the end of the run.
#pragma once

#include <QWidget>

#include "studio/shell/pageflow.h"

class AnimButton;
class ImageButton;
class StudioPageWidget;

class HeaderBand : public QWidget {
  Q_OBJECT
 public:
  // kind_installed: per GameKind, its plug-in cabinet lies in the studio folder.
  HeaderBand(QWidget *frame, const bool kind_installed[STUDIO_KIND_COUNT]);
  ~HeaderBand() override;

  void showPage(int page);
  int currentPage() const { return current; }
  StudioPageWidget *page(int number) const { return pages[number]; }
  void goHome(bool ask);
  void goFirstEditPage();
  void startNewProject(int kind);
  bool openProjectForEditing(const char *folder);
  bool kindInstalled(int kind) const;
  void back();
  void next();
  // A file dropped on the window or passed to a second start, offered to the page shown.
  bool wouldTake(const QString &path);
  bool offer(const QString &path);

  AnimButton *badge(int kind) const { return badges[kind]; }
  ImageButton *headerButton(int id) const;

 signals:
  void pageShown(int page);

 protected:
  void paintEvent(QPaintEvent *) override;

 private:
  void onCommand(int id);

  bool installed[STUDIO_KIND_COUNT];
  AnimButton *badges[STUDIO_KIND_COUNT];
  ImageButton *home, *website, *help;
  StudioPageWidget *pages[PAGE_COUNT];
  int current = PAGE_SELECT;
};
