// The notice shown for a game kind whose plug-in is not in the studio folder.
#include "studio/shell/notinstalled.h"

#include <QLabel>
#include <QPushButton>

#include "studio/kit/imagebutton.h"
#include "studio/kit/skin.h"
#include "studio/shell/pageflow.h"

// Null by default, so the real dialog runs.
static void (*notice_hook)(void);
void not_installed_set_hook(void (*hook)(void)) { notice_hook = hook; }

enum { ID_WEBSITE = 1048 };

NotInstalledDialog::NotInstalledDialog(QWidget *owner) : StudioDialog(owner) {
  auto *icon = new QLabel(this);
  icon->setGeometry(11, 11, 32, 32);
  icon->setPixmap(studio_bitmap(RES_ICON).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto *text = new QLabel(TEXT_NOT_INSTALLED, this);
  text->adjustSize();
  text->move(54, 11);
  // The width follows the text: its 54-pixel left edge, its width and a 16-pixel right margin.
  const int width = 54 + text->width() + 16;
  auto *website = new QPushButton("Open the help", this);
  // Never the default button and never focused, so Enter does not land on it.
  website->setAutoDefault(false);
  website->setFocusPolicy(Qt::NoFocus);
  website->adjustSize();
  website->move(54, text->y() + text->height() + 12);
  // The height leaves 14 plus 50 pixels below the help button for the dialog's button row.
  setFixedSize(width, website->y() + website->height() + 14 + 50);
  place_button_row(this, dialogButton(11, 1), nullptr);
  connect(website, &QPushButton::clicked, this, [this] { onButton(ID_WEBSITE); });
}

// Both buttons close the dialog with 1; the help button opens the troubleshooting help first.
void NotInstalledDialog::onButton(int id) {
  if (id == ID_WEBSITE) open_help(this, HELP_TROUBLESHOOTING);
  done(1);
}

void not_installed_dialog(QWidget *owner) {
  if (notice_hook) {
    notice_hook();
    return;
  }
  NotInstalledDialog dialog(owner);
  dialog.exec();
}
