// What every page shares: its placement, background, title, Back and Next, its action buttons, and the
// answers to file offers (a file dropped on the window or passed to a second start).
#pragma once

#include <QWidget>

class HeaderBand;
class ImageButton;

class StudioPageWidget : public QWidget {
  Q_OBJECT
 public:
  StudioPageWidget(HeaderBand *studio, int number);
  int number() const { return page_number; }
  // The button with this command id among the page's own, or null.
  ImageButton *button(int id) const;

  // File offers: would the page take this file, and take it (true when taken). Pages that take none
  // keep these.
  virtual bool wouldTake(const QString &path) { return false; }
  virtual bool take(const QString &path) { return false; }
  // Next may leave the page (the page's own rules, e.g. the Pair Match card images); true here.
  virtual bool mayGoForward() { return true; }

 protected:
  // Every button of the page lands here; Back and Next go to the page flow.
  virtual void onCommand(int id);
  // The page is about to be shown: reload what it shows.
  virtual void onShow() {}
  void paintEvent(QPaintEvent *) override;
  void showEvent(QShowEvent *event) override;
  ImageButton *addButton(ImageButton *button);
  // The project's picture from this file; a file that cannot be read gets a box saying so. True when set.
  bool setProjectPicture(const QString &path);

  HeaderBand *studio;

 private:
  int page_number;
  QList<ImageButton *> buttons;
};

QFont page_title_font();
