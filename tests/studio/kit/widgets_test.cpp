// The studio's buttons, message box, media choice and frame shape, offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "studio/kit/animbutton.h"
#include "studio/kit/dialog.h"
#include "studio/kit/imagebutton.h"
#include "studio/kit/mediachoice.h"
#include "studio/kit/msgbox.h"
#include "studio/kit/skin.h"
#include "studio/projects/remembered.h"

// One application for the whole run, never destroyed: Qt's input devices must outlive every widget.
static void app() {
  // QApplication keeps references to argc and argv, so both are static and stay valid for as long
  // as the never-deleted application lives.
  static int argc = 1;
  static char name[] = "widgets_test", *argv[] = {name, nullptr};
  // The application is built only when none exists yet, so every test can call app() first, in any
  // order, and share that one instance.
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

static void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  // A move carries no button of its own, while a press or release names the left button; held is
  // what is still down after the event: LeftButton while dragging, NoButton on release and hover.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  // sendEvent delivers at once, so the button's state can be checked straight after each call;
  // only what the widget posts waits for processEvents.
  QApplication::sendEvent(w, &event);
}

TEST(ImageButton, ClickRulesAndPostedNotifications) {
  app();
  QWidget parent;
  parent.resize(200, 200);
  // The last argument, 2007, comes back as the argument of both command and disabledClick below.
  ImageButton *button = ImageButton::sheet(&parent, 0, "Insert Image", 10, 10, 2007);
  parent.show();
  QSignalSpy clicks(button, &ImageButton::command), refused(button, &ImageButton::disabledClick);
  // out lies 20 pixels past the button's right edge, so moving there leaves it whatever its size.
  const QPoint in(5, 5), out(button->width() + 20, 5);

  // Pressed, dragged out and released outside: nothing is sent.
  mouse(button, QEvent::MouseButtonPress, in, Qt::LeftButton);
  EXPECT_EQ(button->state(), ImageButton::PRESSED);
  mouse(button, QEvent::MouseMove, out, Qt::LeftButton);
  EXPECT_EQ(button->state(), ImageButton::NORMAL);
  mouse(button, QEvent::MouseButtonRelease, out, Qt::NoButton);
  // The queue is flushed before counting, so zero means no click was sent, not just that one is
  // still queued.
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks.count(), 0);

  // Back inside before releasing shows the pressed picture again; the release there clicks, posted.
  mouse(button, QEvent::MouseButtonPress, in, Qt::LeftButton);
  mouse(button, QEvent::MouseMove, out, Qt::LeftButton);
  mouse(button, QEvent::MouseMove, in, Qt::LeftButton);
  EXPECT_EQ(button->state(), ImageButton::PRESSED);
  mouse(button, QEvent::MouseButtonRelease, in, Qt::NoButton);
  // Counted before processEvents: the release itself emits nothing, and the click arrives only
  // when the queue runs.
  EXPECT_EQ(clicks.count(), 0) << "the click is posted, not sent";
  QCoreApplication::processEvents();
  ASSERT_EQ(clicks.count(), 1);
  // The first recorded emission, its first argument: the id given to sheet.
  EXPECT_EQ(clicks.first().first().toInt(), 2007);

  // Hovering without a button highlights; a disabled button only reports the press.
  mouse(button, QEvent::MouseMove, in, Qt::NoButton);
  EXPECT_EQ(button->state(), ImageButton::HOT);
  button->enable(false);
  mouse(button, QEvent::MouseMove, in, Qt::NoButton);
  // Once disabled, a hover shows DISABLED rather than HOT.
  EXPECT_EQ(button->state(), ImageButton::DISABLED);
  mouse(button, QEvent::MouseButtonPress, in, Qt::LeftButton);
  mouse(button, QEvent::MouseButtonRelease, in, Qt::NoButton);
  QCoreApplication::processEvents();
  // The disabled press and release add no command; they emit disabledClick once instead.
  EXPECT_EQ(clicks.count(), 1);
  ASSERT_EQ(refused.count(), 1);
  EXPECT_EQ(refused.first().first().toInt(), 2007);
}

TEST(ImageButton, SizedByPictureAndCaption) {
  app();
  QWidget parent;
  // A blank pixmap: only the cell taken from it sets the size, not its pixels.
  QPixmap sheet(823, 102);
  auto *plain = new ImageButton(&parent, QString(), 0, 0, 1);
  plain->setPicture(ImageButton::NORMAL, sheet, sheet_cell(9));
  // Without a caption the button takes the cell's size, 32 x 32 here.
  EXPECT_EQ(plain->size(), QSize(32, 32));
  auto *captioned = new ImageButton(&parent, "Export From Creative Studio", 0, 0, 2);
  captioned->setPicture(ImageButton::NORMAL, sheet, sheet_cell(6));
  const QFontMetrics metrics(ImageButton::captionFont());
  // With a caption the width is the larger of 46 and the caption's width in captionFont, and the
  // height is 34 plus one line of that font plus 2.
  EXPECT_EQ(captioned->width(), qMax(46, metrics.horizontalAdvance("Export From Creative Studio")));
  EXPECT_EQ(captioned->height(), 34 + metrics.height() + 2);
}

TEST(AnimButton, RunsItsFramesOnlyWhileHovered) {
  app();
  QWidget parent;
  parent.resize(400, 100);
  auto *button = new AnimButton(&parent, 0, "Edit or Make Changes", 0, 0, 60, 60, 107, Qt::black, Qt::yellow, Qt::gray);
  parent.show();
  QSignalSpy clicks(button, &AnimButton::command);
  mouse(button, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
  EXPECT_TRUE(button->hovering());
  // y = 500 lies far below the 60-high button, so this move counts as leaving it.
  mouse(button, QEvent::MouseMove, QPoint(10, 500), Qt::NoButton);
  EXPECT_FALSE(button->hovering());
  mouse(button, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton);
  // Only a release is sent, with no press before it, and it still emits command once the queue
  // runs.
  mouse(button, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
  EXPECT_FALSE(button->hovering()) << "a click ends the hover";
  QCoreApplication::processEvents();
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.first().first().toInt(), 107);
}

// Presses a key in the box once it runs, and reports what the box looked like.
struct BoxSeen {
  // -1 means never filled: if no message box was found, these stay -1 and the checks fail instead
  // of passing on zeros.
  int icon = -1, buttons = -1;
  // Top-left corner of each sheet button, in the order buttons() returns them.
  QList<QPoint> places;
  int width = 0;
};
// flags and flag go straight to studio_message_box; tick ticks the box's check box before the key
// is pressed.
static int run_box(int flags, int key, BoxSeen *seen, bool *flag = nullptr, bool tick = false) {
  app();
  *seen = BoxSeen();
  // The zero-delay timer fires only once the box's modal loop runs, so it finds the box as the
  // active modal widget rather than holding a pointer to it.
  QTimer::singleShot(0, [=] {
    auto *box = qobject_cast<StudioMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    seen->icon = box->icon();
    seen->buttons = (int)box->buttons().size();
    for (ImageButton *b : box->buttons()) seen->places << b->pos();
    seen->width = box->width();
    if (tick && box->checkBox()) box->checkBox()->setChecked(true);
    QTest::keyClick(box, (Qt::Key)key);
  });
  return studio_message_box(nullptr, "Are you sure?\nReally?", QString(), flags, flag);
}

TEST(StudioMessageBox, IconsButtonsAndAnswers) {
  BoxSeen seen;
  // As the tables below show, the low digit of the flags picks the button set and the high digit
  // the icon: 0x24 is set 4 with icon 0x20, so Return gives button 1's ID_YES and Esc button 2's
  // ID_CANCEL.
  EXPECT_EQ(run_box(0x24, Qt::Key_Return, &seen), ID_YES);
  EXPECT_EQ(seen.icon, 0x20);
  EXPECT_EQ(seen.buttons, 2);
  EXPECT_EQ(run_box(0x24, Qt::Key_Escape, &seen), ID_CANCEL) << "No gives 2";

  EXPECT_EQ(run_box(0x30, Qt::Key_Escape, &seen), ID_NONE) << "Esc on an OK box gives 0";
  EXPECT_EQ(seen.icon, 0x30);
  ASSERT_EQ(seen.buttons, 1);
  // One button 61 wide is centred: in a box 300 wide it sits at x = (300 - 61) / 2 = 119.
  EXPECT_EQ(seen.places[0].x(), (seen.width - 61) / 2) << "one button, centred";
  EXPECT_EQ(run_box(0x30, Qt::Key_Enter, &seen), ID_OK);

  // The icon table: exclamation before information before question before stop.
  const int icons[][2] = {{0x10, 0x10}, {0x20, 0x20}, {0x30, 0x30}, {0x40, 0x40}, {0x50, 0x40}, {0x70, 0x30}, {0x00, 0}};
  // Combined icon values resolve to a single icon, 0x50 to 0x40 and 0x70 to 0x30; no icon bits
  // gives 0.
  for (auto &c : icons) EXPECT_EQ(msgbox_icon_for(c[0]), c[1]) << c[0];
  // Answers by button set: OK 0, OK/Cancel 1, Yes/No/Cancel 3, Yes/No 4, set 5 (retry/cancel), 2.
  const int answers[][3] = {{0, ID_OK, ID_NONE}, {1, ID_OK, ID_CANCEL}, {3, ID_YES, ID_CANCEL},
                            {4, ID_YES, ID_CANCEL}, {5, ID_NONE, ID_CANCEL}, {2, ID_NONE, ID_NONE}};
  for (auto &c : answers) {
    // The second argument is the button: 1 is the one Enter presses, 2 the one Esc presses.
    EXPECT_EQ(msgbox_answer(c[0], 1), c[1]) << c[0];
    EXPECT_EQ(msgbox_answer(c[0], 2), c[2]) << c[0];
  }
}

TEST(StudioMessageBox, TwoButtonRowAndTheDoNotShowBox) {
  BoxSeen seen;
  bool flag = false;
  // The check box is ticked before Return, so the tick reaches flag through button 1.
  EXPECT_EQ(run_box(MB_YESNO | MB_ICONQUESTION, Qt::Key_Return, &seen, &flag, true), ID_YES);
  EXPECT_TRUE(flag) << "button 1 stores the tick";
  ASSERT_EQ(seen.places.size(), 2);
  // The gap is a third of the 61-pixel button, 20 by integer division; in a box 300 wide the pair
  // starts at (300 - 20 - 122) / 2 = 79 and the second button at 79 + 61 + 20 = 160.
  const int gap = 61 / 3;
  EXPECT_EQ(seen.places[0].x(), (seen.width - gap - 61 - 61) / 2);
  EXPECT_EQ(seen.places[1].x(), seen.places[0].x() + 61 + gap);
  flag = false;
  // The tick is set again here, yet Esc presses button 2 and flag stays false.
  EXPECT_EQ(run_box(MB_YESNO | MB_ICONQUESTION, Qt::Key_Escape, &seen, &flag, true), ID_CANCEL);
  EXPECT_FALSE(flag) << "button 2 leaves the flag alone";
}

// A box built from a list: sheet buttons by their names, Enter and Esc pressing them in order, Esc's own
// answer without a second one, and a text button under the text giving its answer. Yes/No/Cancel is such
// a list: Yes and Cancel on the sheet, No under the text.
TEST(StudioMessageBox, ListOfButtonsWithNamedAnswers) {
  app();
  MsgBoxChoice two, one;
  // The entry with 0 in its first field is left out of the sheet buttons' names and becomes the
  // text button that answers 44.
  two.buttons = {{11, "Replace", 41}, {12, "Keep", 42}, {0, "Show Folder", 44}};
  // 43 is never answered: with two sheet buttons Esc presses Keep and gives 42; the one-button box
  // below answers its escape value on Esc.
  two.escape = 43;
  one.buttons = {{11, "Yes", ID_YES}};
  one.escape = ID_CANCEL;
  const MsgBoxChoice three = msgbox_choice_for(MB_YESNOCANCEL);
  const QStringList two_names = {"Replace", "Keep"}, one_names = {"Yes"}, three_names = {"Yes", "Cancel"};
  // The references bind to the locals above, which outlive the loop.
  const struct {
    const char *name;
    const MsgBoxChoice &choice;
    const QStringList &names;
    int key;   // 0: click the text button
    int answer;
  } cases[] = {
      {"Enter", two, two_names, Qt::Key_Return, 41}, {"Esc", two, two_names, Qt::Key_Escape, 42},
      {"text button", two, two_names, 0, 44}, {"Enter, one", one, one_names, Qt::Key_Return, ID_YES},
      {"Esc, one", one, one_names, Qt::Key_Escape, ID_CANCEL},
      {"Yes/No/Cancel, Enter", three, three_names, Qt::Key_Return, ID_YES},
      {"Yes/No/Cancel, Esc", three, three_names, Qt::Key_Escape, ID_CANCEL},
      {"Yes/No/Cancel, No", three, three_names, 0, ID_NO},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StudioMessageBox box(nullptr, "Replace it?", QString(), MB_ICONQUESTION, c.choice, nullptr);
    QStringList names;
    for (ImageButton *b : box.buttons()) names << b->accessibleName();
    EXPECT_EQ(names, c.names);
    const int key = c.key;
    // The timer is parented to the box and fires inside exec(); key is copied, the box is captured
    // by reference.
    QTimer::singleShot(0, &box, [&box, key] {
      if (key) QTest::keyClick(&box, (Qt::Key)key);
      else if (auto *text = box.findChild<QPushButton *>()) text->click();
    });
    EXPECT_EQ(box.exec(), c.answer);
  }
}

// A box never grows past the screen: long lines wrap, and a list too tall for it scrolls.
TEST(StudioMessageBox, StaysOnTheScreen) {
  app();
  QStringList names;
  // Each name is over 40 characters, so the comma-joined line is far wider than a screen and 50
  // lines are taller than most.
  for (int i = 0; i < 50; i++) names << QString("holiday_picture_number_%1_from_the_beach.jpg").arg(i);
  const struct {
    const char *name;
    QString text;
  } cases[] = {
      {"50 names on one line", "Some files of the project Sea could not be read and were left out:\n" + names.join(", ")},
      {"50 names on 50 lines", names.join("\n")},
      {"one short line", "Are you sure?"},
  };
  // availableGeometry leaves out areas the desktop reserves, such as panels.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StudioMessageBox box(nullptr, c.text, QString(), MB_OK, nullptr);
    EXPECT_LE(box.width(), area.width());
    EXPECT_LE(box.height(), area.height());
    // The lower bound keeps a box fitted to the screen from being squeezed to nothing, even for
    // one short line.
    EXPECT_GE(box.width(), 100);
  }
}

static int open_dialog_calls;
// Counts its calls, answers with this program's own path, which exists, and returns true only when
// asked for music.
static bool open_dialog_answer(int kind, QString &path) {
  open_dialog_calls++;
  path = QCoreApplication::applicationFilePath();   // any existing file
  return kind == MEDIA_MUSIC;
}

TEST(MediaChoice, EmptyNameGoesStraightToTheOpenDialog) {
  app();
  // From here the open dialog is answered by open_dialog_answer; the hook is cleared again at the
  // end of the test.
  open_dialog_set_hook(open_dialog_answer);
  // At first the dialogs start in the user's Pictures and Music folders (XDG user-dirs).
  const QString home = QDir::homePath();
  QDir(home).mkpath("Bilder");
  QDir(home).mkpath(".config");
  // XDG_CONFIG_HOME is used when set, otherwise ~/.config, the place where user-dirs.dirs is
  // looked up.
  QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME", home + "/.config") + "/user-dirs.dirs");
  // WriteOnly truncates, so the file names only the Pictures folder and Music falls back to home.
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  dirs.close();
  EXPECT_EQ(open_dialog_last_folder(MEDIA_PICTURE), home + "/Bilder");
  EXPECT_EQ(open_dialog_last_folder(MEDIA_MUSIC), home) << "no Music folder: the home folder";
  QString buffer;
  open_dialog_calls = 0;
  // An empty buffer skips the choice dialog: the hook runs once and its path lands in buffer.
  EXPECT_TRUE(media_choice_dialog(nullptr, MEDIA_MUSIC, buffer, "Music"));
  EXPECT_EQ(open_dialog_calls, 1);
  EXPECT_EQ(buffer, QCoreApplication::applicationFilePath());
  // The remembered folder becomes the chosen file's folder.
  EXPECT_EQ(open_dialog_last_folder(MEDIA_MUSIC), QCoreApplication::applicationDirPath());
  EXPECT_EQ(open_dialog_last_folder(MEDIA_PICTURE), home + "/Bilder") << "each kind keeps its own folder";
  // Kept in the settings file for the next run.
  char kept[4096];
  // The folder is read back from the settings file as a plain string, up to the 4096-byte buffer.
  profile_get_string(QFile::encodeName(studio_settings_file()).constData(), "Folders", FOLDER_MUSIC, "", kept,
                     (int)sizeof kept);
  EXPECT_EQ(QString::fromUtf8(kept), QCoreApplication::applicationDirPath());

  // With a name: the dialog names the file; unticking and OK removes the media; Esc keeps it.
  buffer = "bckgmusic.mid";
  QTimer::singleShot(0, [] {
    auto *dialog = qobject_cast<MediaChoiceDialog *>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Set Music");
    EXPECT_EQ(dialog->currentText(), "Now: Sunny Day.mid");
    // Unticking the box disables Browse, and Return then accepts with no media, which empties
    // buffer.
    dialog->useBox()->setChecked(false);
    EXPECT_FALSE(dialog->browseButton()->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  EXPECT_TRUE(media_choice_dialog(nullptr, MEDIA_MUSIC, buffer, "Music", "Sunny Day.mid"));
  EXPECT_TRUE(buffer.isEmpty());
  buffer = "bckgmusic.mid";
  // Esc makes the call return false and leaves buffer as it was.
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  EXPECT_FALSE(media_choice_dialog(nullptr, MEDIA_MUSIC, buffer, "Music"));
  EXPECT_EQ(buffer, "bckgmusic.mid");
  open_dialog_set_hook(nullptr);
}

TEST(Frame, RegionCutsTheMagentaCornersOnly) {
  app();
  QImage skin(72, 70, QImage::Format_RGB888);
  skin.fill(Qt::darkBlue);
  // One magenta pixel at the outer corner of each corner piece, and one in the caption middle (not cut).
  skin.setPixel(0, 16, 0xFF00FF);    // caption left (0,16)
  skin.setPixel(71, 16, 0xFF00FF);   // caption right (28,16) 44 wide: its last column
  skin.setPixel(0, 69, 0xFF00FF);    // bottom-left (0,45) 25 x 25
  skin.setPixel(71, 69, 0xFF00FF);   // bottom-right (47,45)
  skin.setPixel(22, 20, 0xFF00FF);   // caption middle
  // The magenta pixels of the corner pieces land on the window's four corner pixels, which are
  // cut, while the caption's magenta at (22, 20) does not cut its stretched stretch of the window.
  const QRegion region = frame_region(skin, 650, 545);
  for (QPoint cut : {QPoint(0, 0), QPoint(649, 0), QPoint(0, 544), QPoint(649, 544)}) EXPECT_FALSE(region.contains(cut)) << cut.x() << "," << cut.y();
  for (QPoint kept : {QPoint(1, 0), QPoint(0, 1), QPoint(325, 4), QPoint(648, 544), QPoint(325, 300)}) EXPECT_TRUE(region.contains(kept)) << kept.x() << "," << kept.y();
  // A null image gives the whole window rectangle.
  EXPECT_EQ(frame_region(QImage(), 650, 545), QRegion(0, 0, 650, 545)) << "no skin: a plain rectangle";
}

TEST(Centre, OverTheParentAndPulledInsideTheScreen) {
  const QRect screen(0, 0, 800, 600);
  // The parent's centre is (300, 250), so a 200 x 100 box goes to (300 - 100, 250 - 50) = (200,
  // 200).
  EXPECT_EQ(centred_position(QRect(100, 100, 400, 300), QSize(200, 100), screen), QPoint(200, 200));
  // Centred it would be at (-350, 500); it is pulled in to x = 0 and y = 600 - 200 = 400.
  EXPECT_EQ(centred_position(QRect(-300, 500, 200, 200), QSize(300, 200), screen), QPoint(0, 400));
  // A box wider than the screen starts at x = 0, still centred vertically: (600 - 100) / 2 = 250.
  EXPECT_EQ(centred_position(screen, QSize(1000, 100), screen), QPoint(0, 250));
}
