// The studio's own message box: icon by flag, buttons from the button sheet, an optional
// "Do not show this message again" box, answers numbered as the classic message box numbers them.
#pragma once

#include <QString>

#include "studio/kit/dialog.h"

class QCheckBox;
class QLabel;

// Flags: the button set in the low four bits, one icon value in 0x10..0x40.
enum MsgBoxFlags {
  MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
  MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum MsgBoxAnswer { ID_NONE = 0, ID_OK = 1, ID_CANCEL = 2, ID_YES = 6, ID_EXTRA = 100 };

// The icon the flags select (0x30, 0x40, 0x20 or 0x10; 0 keeps the program's icon).
int msgbox_icon_for(int flags);
// The answer for a press of button 1 or 2 (Esc counts as 2) with this button set.
int msgbox_answer(int flags, int button);

class StudioMessageBox : public StudioDialog {
  Q_OBJECT
 public:
  // caption empty: the program's title. dont_show: null for no check box; else it ticks the box and
  // receives its state when button 1 is pressed.
  StudioMessageBox(QWidget *owner, const QString &text, const QString &caption, int flags, bool *dont_show);
  int icon() const { return icon_flag; }
  QList<ImageButton *> buttons() const { return button_list; }
  QCheckBox *checkBox() const { return check; }
  // A text button under the text ("Show Folder"); pressing it ends the box with ID_EXTRA.
  void addTextButton(const QString &caption);

 protected:
  void onButton(int id) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  QString text;
  QRect text_rect;
  int text_flags = Qt::AlignLeft | Qt::AlignTop;
  int flags, icon_flag;
  bool *dont_show;
  QCheckBox *check = nullptr;
  QList<ImageButton *> button_list;
};

// Shows the box modally and returns its answer. With a hook set (tests), the hook answers instead.
int studio_message_box(QWidget *owner, const QString &text, const QString &caption, int flags,
                       bool *dont_show = nullptr);
// The same with a text button under the text (answer ID_EXTRA when it was pressed).
int studio_message_box_with_button(QWidget *owner, const QString &text, const QString &caption, int flags,
                                   const QString &button);
typedef int (*studio_msgbox_hook)(const QString &text, const QString &caption, int flags, bool *dont_show);
void studio_msgbox_set_hook(studio_msgbox_hook hook);   // null restores the real box
