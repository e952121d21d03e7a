// The studio's own message box: icon by flag, buttons from the button sheet, an optional
// "Do not show this message again" box, answers numbered as the classic message box numbers them.
#include "studio/kit/msgbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "platform/msgbox.h"
#include "platform/msgbox_headless.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/skin.h"
#include "studio/kit/texts.h"

// Null until studio_msgbox_set_hook sets it; while set, studio_message_box and
// studio_message_box_choice return its answer and show no box.
static studio_msgbox_hook answer_hook;

void studio_msgbox_set_hook(studio_msgbox_hook hook) { answer_hook = hook; }

int msgbox_icon_for(int flags) {
  // Checked in this order, the first value whose bits are all in flags wins, so 0x30 must come
  // before 0x20 and 0x10, whose bits it holds. Example: 0x50 fails 0x30 (only its 0x10 bit is set)
  // and returns 0x40; 0x10 alone fails 0x30, 0x40 and 0x20 and returns 0x10.
  static const int order[] = {0x30, 0x30, 0x40, 0x40, 0x20, 0x10, 0x10, 0x10};
  for (int icon : order)
    if ((flags & icon) == icon) return icon;
  return 0;
}

MsgBoxChoice msgbox_choice_for(int flags) {
  const int set = flags & 0x0F;
  const bool yes = set == MB_YESNOCANCEL || set == MB_YESNO;
  MsgBoxChoice choice;
  // Example for MB_YESNOCANCEL (3): Yes on cell 11 answering ID_YES, Cancel on cell 12 answering
  // ID_CANCEL, No as a text button answering ID_NO, Esc ID_CANCEL. A set other than 0, 1, 3 or 4
  // gets one button answering ID_NONE.
  const int first = set == MB_OK || set == MB_OKCANCEL ? ID_OK : yes ? ID_YES : ID_NONE;
  choice.buttons << MsgBoxButton{11, yes ? "Yes" : "OK", first};
  if (set == MB_OKCANCEL || set == MB_YESNO)
    choice.buttons << MsgBoxButton{12, set == MB_YESNO ? "No" : "Cancel", ID_CANCEL};
  if (set == MB_YESNOCANCEL) choice.buttons << MsgBoxButton{12, "Cancel", ID_CANCEL} << MsgBoxButton{0, "No", ID_NO};
  // MB_OK (0) has no Esc answer, so Esc on a lone OK gives ID_NONE (0).
  choice.escape = set == 1 || set == 3 || set == 4 || set == 5 ? ID_CANCEL : ID_NONE;
  return choice;
}

int msgbox_answer(int flags, int button) {
  const MsgBoxChoice choice = msgbox_choice_for(flags);
  // Any button other than 1 counts as Esc; for example msgbox_answer(MB_YESNO, 2) is ID_CANCEL.
  return button == 1 ? choice.buttons.first().answer : choice.escape;
}

// The icon static of the box's template, in pixels.
enum { ICON_LEFT = 11, ICON_TOP = 11, ICON_SIZE = 32 };

StudioMessageBox::StudioMessageBox(QWidget *owner, const QString &message, const QString &caption, int flags,
                                   bool *dont_show)
    : StudioMessageBox(owner, message, caption, flags, msgbox_choice_for(flags), dont_show) {}

StudioMessageBox::StudioMessageBox(QWidget *owner, const QString &message, const QString &caption, int icon_flags,
                                   const MsgBoxChoice &choice, bool *dont_show)
    : StudioDialog(owner), text(message), icon_flag(msgbox_icon_for(icon_flags)), choice(choice), dont_show(dont_show) {
  setWindowTitle(caption.isEmpty() ? QString(STUDIO_APP_TITLE) : caption);
  // Each line measured on its own, no wrapping, as long as the box stays on the screen: longer lines
  // wrap at blanks, and a text still too tall for the screen scrolls.
  const QFontMetrics metrics(font());
  const QStringList lines = text.split('\n');
  int text_width = 0;
  for (const QString &line : lines) text_width = qMax(text_width, metrics.horizontalAdvance(line));
  int text_height = metrics.lineSpacing() * (int)lines.size();
  // Without an owner on a screen the primary screen is measured, and a 640 x 480 area when there
  // is none.
  QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
  // At most 9/10 of the screen width less the icon column and its three 11-pixel margins (65),
  // never under 200: a 1920-wide screen allows 1663.
  const int max_text_width = qMax(200, area.width() * 9 / 10 - (ICON_SIZE + 3 * ICON_LEFT));
  // At most 7/10 of the screen height less the top margin and the 50-pixel button row, never under
  // three lines: 1080 allows 695.
  const int max_text_height = qMax(3 * metrics.lineSpacing(), area.height() * 7 / 10 - (ICON_TOP + 50));
  if (text_width > max_text_width) {
    text_width = max_text_width;
    text_flags |= Qt::TextWordWrap;
    // Re-measured with wrapping inside a rectangle tall enough never to cut the text.
    text_height = metrics.boundingRect(QRect(0, 0, text_width, 1 << 20), text_flags, text).height();
  }
  text_rect = QRect(ICON_SIZE + 2 * ICON_LEFT, ICON_TOP, text_width, qMin(text_height, max_text_height));
  // Still too tall: a word-wrapped label in a scroll area shows the text, and the box widens by
  // the scroll bar's width.
  if (text_height > max_text_height) {
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFixedWidth(text_width);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(label);
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    text_width += bar;
    text_height = max_text_height;
    text_rect.setWidth(text_width);
    scroll->setGeometry(text_rect);
    text.clear();   // shown by the label
  }
  // Across: the icon column, the text and their margins; down: at least the icon's height, plus
  // the top margin and 50 for the button row.
  int client_width = ICON_SIZE + 3 * ICON_LEFT + text_width;
  int client_height = qMax(text_height, (int)ICON_SIZE) + ICON_TOP + 50;

  auto *icon_label = new QLabel(this);
  icon_label->setGeometry(ICON_LEFT, ICON_TOP, ICON_SIZE, ICON_SIZE);
  QIcon icon;
  switch (icon_flag) {
    case 0x30: icon = style()->standardIcon(QStyle::SP_MessageBoxWarning); break;
    case 0x40: icon = style()->standardIcon(QStyle::SP_MessageBoxInformation); break;
    case 0x20: icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion); break;
    case 0x10: icon = style()->standardIcon(QStyle::SP_MessageBoxCritical); break;
    default: icon = QIcon(studio_bitmap(RES_ICON)); break;
  }
  icon_label->setPixmap(icon.pixmap(ICON_SIZE, ICON_SIZE));

  // The check box sits 12 pixels under the text, starts as *dont_show says, and the box grows to
  // hold it.
  if (dont_show) {
    check = new QCheckBox("Do not show this message again", this);
    check->adjustSize();
    check->move(text_rect.left(), text_rect.bottom() + 1 + ICON_TOP);
    check->setChecked(*dont_show);
    check->setFocusPolicy(Qt::NoFocus);   // Enter and Esc stay with the box
    client_height += check->height() + ICON_TOP;
    client_width = qMax(client_width, text_rect.left() + check->width() + ICON_LEFT);
  }
  setFixedSize(client_width, client_height);

  // Sheet buttons are pressed as 1 (Enter) and 2 (Esc) in their order; text buttons stand under the text.
  for (const MsgBoxButton &button : choice.buttons) {
    // Only the first two sheet buttons are made, as ids 1 and 2 in list order; text buttons (cell
    // 0) are added later.
    if (!button.cell || button_list.size() == 2) continue;
    ImageButton *sheet = dialogButton(button.cell, (int)button_list.size() + 1);
    sheet->setAccessibleName(button.name);
    button_list << sheet;
  }
  // QList::value gives null where there are fewer than two sheet buttons.
  place_button_row(this, button_list.value(0), button_list.value(1));
  // Text buttons come last because addTextButton grows the box from its finished size.
  for (const MsgBoxButton &button : choice.buttons)
    if (!button.cell) addTextButton(button);
}

void StudioMessageBox::addTextButton(const MsgBoxButton &button) {
  auto *extra = new QPushButton(button.name, this);
  extra->setAutoDefault(false);
  extra->setFocusPolicy(Qt::NoFocus);   // Enter and Esc stay with the box
  extra->adjustSize();
  // Each text button takes the spot the button row had, 5 pixels into it, and the box grows
  // beneath, so several stack downwards and the row is placed again at the new bottom. Example: a
  // 150-high box puts the button at 105 and, for a 24-high button, grows to 185.
  const int top = height() - 50 + ICON_TOP / 2;
  setFixedSize(qMax(width(), text_rect.left() + extra->width() + ICON_LEFT), height() + extra->height() + ICON_TOP);
  extra->move(text_rect.left(), top);
  place_button_row(this, button_list.value(0), button_list.value(1));
  const int answer = button.answer;
  connect(extra, &QPushButton::clicked, this, [this, answer] { done(answer); });
}

void StudioMessageBox::onButton(int id) {
  // The check box's state is handed back only on button 1; Esc leaves *dont_show unchanged.
  if (id == 1 && dont_show && check) *dont_show = check->isChecked();
  // The sheet buttons' answers in their order; Esc without a second button gives `escape`.
  int answer = choice.escape, sheet = 0;
  // Sheet buttons are counted 1, 2 in list order: for Yes/No/Cancel id 1 gives ID_YES and id 2
  // ID_CANCEL; with MB_OK id 2 matches nothing and gives escape, ID_NONE.
  for (const MsgBoxButton &button : choice.buttons)
    if (button.cell && ++sheet == id) answer = button.answer;
  done(answer);
}

void StudioMessageBox::paintEvent(QPaintEvent *event) {
  StudioDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(Qt::black);
  // text_flags holds Qt::TextWordWrap only when the constructor narrowed the text; text is empty
  // when a scroll label shows it.
  painter.drawText(text_rect, text_flags, text);
}

int studio_message_box(QWidget *owner, const QString &text, const QString &caption, int flags, bool *dont_show) {
  if (answer_hook) return answer_hook(text, caption, flags, dont_show);
  StudioMessageBox box(owner, text, caption, flags, dont_show);
  return box.exec();
}

int studio_message_box_choice(QWidget *owner, const QString &text, const QString &caption, int flags,
                              const MsgBoxChoice &choice) {
  if (answer_hook) return answer_hook(text, caption, flags, nullptr);
  // The headless answer is used only when choice.unseen is set and msgbox_unseen() holds; the icon
  // picks the kind, with 0x20 and no icon both a question.
  if (choice.unseen != ID_NONE && msgbox_unseen()) {
    const int icon = msgbox_icon_for(flags);
    const int kind = icon == 0x10 ? MSGBOX_ERROR : icon == 0x30 ? MSGBOX_WARNING : icon == 0x40 ? MSGBOX_INFO
                                                                                     : MSGBOX_QUESTION;
    const QString title = caption.isEmpty() ? QString(STUDIO_APP_TITLE) : caption;
    return msgbox_headless_answer(title.toUtf8().constData(), text.toUtf8().constData(), kind, choice.unseen);
  }
  StudioMessageBox box(owner, text, caption, flags, choice, nullptr);
  return box.exec();
}

int studio_message_box_with_button(QWidget *owner, const QString &text, const QString &caption, int flags,
                                   const QString &button) {
  MsgBoxChoice choice = msgbox_choice_for(flags);
  // The extra button follows the set's own buttons as a text button; unseen stays ID_NONE, so the
  // headless answer is never used here.
  choice.buttons << MsgBoxButton{0, button, ID_EXTRA};
  return studio_message_box_choice(owner, text, caption, flags, choice);
}
