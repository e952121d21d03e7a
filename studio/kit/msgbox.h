// The studio's own message box: icon by flag, buttons from the button sheet, an optional
// "Do not show this message again" box, answers numbered as the classic message box numbers them.
#pragma once

#include <QList>
#include <QString>

#include "studio/kit/dialog.h"

class QCheckBox;
class QLabel;

// Flags: the button set in the low four bits, one icon value in 0x10..0x40.
enum MsgBoxFlags {
  MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
  MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40,
};
enum MsgBoxAnswer { ID_NONE = 0, ID_OK = 1, ID_CANCEL = 2, ID_YES = 6, ID_NO = 7, ID_EXTRA = 100 };

// The icon the flags select (0x30, 0x40, 0x20 or 0x10; 0 keeps the program's icon).
int msgbox_icon_for(int flags);

// One button of a box: its picture on the button sheet (0: a text button under the text, "Show Folder"),
// its name (read out for a picture, shown on a text button), and the answer a press gives.
struct MsgBoxButton {
  int cell;
  QString name;
  int answer;
};
// What a box offers: at most two sheet buttons, Enter pressing the first and Esc (or the close box) the
// second, then any text buttons; `escape` is Esc's answer when there is no second sheet button.
// `unseen`, when set, answers instead when no box can be seen (no display, an offscreen platform): the box
// is written to stderr, as the platform's boxes are.
struct MsgBoxChoice {
  QList<MsgBoxButton> buttons;
  int escape = ID_NONE;
  int unseen = ID_NONE;
};
// The choice a button set stands for. The sheet's OK and Cancel pictures stand for Yes and No too; a
// Yes/No/Cancel set shows Yes and Cancel on the sheet and No as a text button under the text.
MsgBoxChoice msgbox_choice_for(int flags);
// The answer for a press of button 1 or 2 (Esc counts as 2) with this button set.
int msgbox_answer(int flags, int button);

class StudioMessageBox : public StudioDialog {
  Q_OBJECT
 public:
  // caption empty: the program's title. icon_flags: an icon flag (0x10..0x40), else the program's icon.
  // dont_show: null for no check box; else it ticks the box and receives its state when button 1 is pressed.
  StudioMessageBox(QWidget *owner, const QString &text, const QString &caption, int icon_flags,
                   const MsgBoxChoice &choice, bool *dont_show);
  // The icon and buttons the flags select.
  StudioMessageBox(QWidget *owner, const QString &text, const QString &caption, int flags, bool *dont_show);
  int icon() const { return icon_flag; }
  QList<ImageButton *> buttons() const { return button_list; }
  QCheckBox *checkBox() const { return check; }

 protected:
  void onButton(int id) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void addTextButton(const MsgBoxButton &button);

  QString text;
  QRect text_rect;
  int text_flags = Qt::AlignLeft | Qt::AlignTop;
  int icon_flag;
  MsgBoxChoice choice;
  bool *dont_show;
  QCheckBox *check = nullptr;
  QList<ImageButton *> button_list;
};

// Shows the box modally and returns its answer. With a hook set (tests), the hook answers instead.
int studio_message_box(QWidget *owner, const QString &text, const QString &caption, int flags,
                       bool *dont_show = nullptr);
// The same with the buttons of `choice` (its icon and, for the hook, its button set from flags).
int studio_message_box_choice(QWidget *owner, const QString &text, const QString &caption, int flags,
                              const MsgBoxChoice &choice);
// The same with a text button under the text (answer ID_EXTRA when it was pressed).
int studio_message_box_with_button(QWidget *owner, const QString &text, const QString &caption, int flags,
                                   const QString &button);
typedef int (*studio_msgbox_hook)(const QString &text, const QString &caption, int flags, bool *dont_show);
void studio_msgbox_set_hook(studio_msgbox_hook hook);   // null restores the real box
