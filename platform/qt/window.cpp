// The game's platform windows: skinned main frame, caption buttons, play surface, message loop, cursors.
#include "platform/window.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <vector>

#include "platform/qt/surface_view.h"

class MainFrame;
class PlaySurface;
class CaptionButton;

// The cache holds at most RESOURCE_CACHE bitmaps and never evicts one. Once it is full, a number
// not already loaded cannot be loaded.
enum { RESOURCE_CACHE = 8, HAND_CURSOR_RESOURCE = 136 };

// One cache slot: the resource number and its image, converted to 32-bit RGB. Pixel pointers
// handed out by win_resource_bitmap point into this image, so they stay valid until win_shutdown
// clears the slot.
struct cached_bitmap {
  int number;
  QImage image;
};

static QApplication *application;
static bool own_application;
static win_hooks hooks;
static MainFrame *frame;
static PlaySurface *surface;
// Set by destroy_frame and cleared when a frame is created or the application starts; the game's
// loop reads it through win_quit_posted.
static bool quit_posted;
// True from the accepted close until scheduled_destroy runs, so only one destruction is ever
// posted.
static bool close_pending;
static bool close_deferred;      // asked while the game was inside an event
// Remembered so that a play surface created later gets the cursor that was chosen before it
// existed.
static int cursor_choice;
static cached_bitmap bitmaps[RESOURCE_CACHE];
static int bitmap_count;
// QApplication keeps a reference to its argc, so the count must outlive it; hence statics rather
// than locals. With no arguments, the single fallback name is used.
static int argc_kept = 1;
static char arg0[] = "game";
static char *argv_kept[] = {arg0, nullptr};

// ---- Resources ------------------------------------------------------------------------------------------

static QString resource_path(int number) {
  // Resources live in the Qt resource system under their number, e.g. 136 becomes ":/game/136".
  return QStringLiteral(":/game/%1").arg(number);
}

int win_resource_exists(int number) {
  return QFile::exists(resource_path(number));
}

// Looks in the cache first and loads from resources only on a miss. It returns 0 with *out zeroed
// when the resource is missing or the cache is full. On success, out->pixels points at
// width*height 32-bit pixels owned by the cache.
int win_resource_bitmap(int number, win_bitmap *out) {
  memset(out, 0, sizeof *out);
  int slot = -1;
  // A number is only added on a miss, so it appears at most once and the loop finds one slot at
  // most.
  for (int i = 0; i < bitmap_count; i++)
    if (bitmaps[i].number == number)
      slot = i;
  if (slot < 0) {
    QImage image(resource_path(number));
    if (image.isNull() || bitmap_count == RESOURCE_CACHE)
      return 0;
    slot = bitmap_count++;
    bitmaps[slot] = {number, image.convertToFormat(QImage::Format_RGB32)};
  }
  const QImage &image = bitmaps[slot].image;
  out->width = image.width();
  out->height = image.height();
  out->pixels = reinterpret_cast<const uint32_t *>(image.constBits());
  return 1;
}

// Finds only images already loaded through win_resource_bitmap; for any other number it returns
// null, and the painters below fall back to plain drawing.
static const QImage *skin_image(int number) {
  for (int i = 0; i < bitmap_count; i++)
    if (bitmaps[i].number == number)
      return &bitmaps[i].image;
  return nullptr;
}

// ---- Keys ---------------------------------------------------------------------------------------------

static int virtual_key(const QKeyEvent *event) {
  // Keypad digits share Qt key codes with the main row, so the keypad test must come first. For
  // example, keypad 7 gives WIN_VK_NUMPAD0 + 7 and the main-row 7 gives '7'. Letters become
  // upper-case ASCII whatever the shift state.
  int key = event->key();
  bool keypad = event->modifiers() & Qt::KeypadModifier;
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
    return WIN_VK_NUMPAD0 + (key - Qt::Key_0);
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
    return WIN_VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Left: return WIN_VK_LEFT;
    case Qt::Key_Right: return WIN_VK_RIGHT;
    case Qt::Key_Up: return WIN_VK_UP;
    case Qt::Key_Down: return WIN_VK_DOWN;
    case Qt::Key_PageUp: return WIN_VK_PRIOR;
    case Qt::Key_PageDown: return WIN_VK_NEXT;
    case Qt::Key_Home: return WIN_VK_HOME;
    case Qt::Key_End: return WIN_VK_END;
    case Qt::Key_Insert: return WIN_VK_INSERT;
    case Qt::Key_Backspace: return WIN_VK_BACK;
    case Qt::Key_Escape: return WIN_VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return WIN_VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return WIN_VK_TAB;
    case Qt::Key_Delete: return WIN_VK_DELETE;
    case Qt::Key_Space: return WIN_VK_SPACE;
    case Qt::Key_Print: return WIN_VK_SNAPSHOT;
    case Qt::Key_Shift: return WIN_VK_SHIFT;
    case Qt::Key_Control: return WIN_VK_CONTROL;
    case Qt::Key_Alt: return WIN_VK_MENU;
    // The four arithmetic keys map only from the keypad; from the main row they give
    // WIN_VK_UNKNOWN.
    case Qt::Key_Plus: return keypad ? WIN_VK_ADD : WIN_VK_UNKNOWN;
    case Qt::Key_Minus: return keypad ? WIN_VK_SUBTRACT : WIN_VK_UNKNOWN;
    case Qt::Key_Asterisk: return keypad ? WIN_VK_MULTIPLY : WIN_VK_UNKNOWN;
    case Qt::Key_Slash: return keypad ? WIN_VK_DIVIDE : WIN_VK_UNKNOWN;
  }
  return WIN_VK_UNKNOWN;
}

// Only left, right and Control are reported; the middle button, Shift and Alt are dropped.
static int button_flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  return (buttons & Qt::LeftButton ? WIN_BTN_LEFT : 0) | (buttons & Qt::RightButton ? WIN_BTN_RIGHT : 0) |
         (modifiers & Qt::ControlModifier ? WIN_BTN_CONTROL : 0);
}

// ---- Play surface -------------------------------------------------------------------------------------

class PlaySurface : public QWidget {
 public:
  // Opaque painting without a system background is correct because paintEvent covers its whole
  // region from the shown copy. The input method is off so that typed keys arrive as key events,
  // and mouse tracking reports moves with no button held.
  explicit PlaySurface(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
  }

 protected:
  // When the region was not just presented by the game, the game redraws the region's bounding
  // box. While it does so, surface_present only copies into the shown image and queues anything
  // outside the region as owed. The copy is then drawn either way.
  void paintEvent(QPaintEvent *event) override {
    if (!surface_view_presenting(event->region()) && hooks.surface_paint) {
      // A repaint the window system asked for: the game redraws the area, then it is shown.
      QRect box = event->region().boundingRect();
      surface_view_serving_paint(&event->region());
      hooks.surface_paint(box.x(), box.y(), box.width(), box.height());
      surface_view_serving_paint(nullptr);
    }
    QPainter painter(this);
    surface_view_paint(painter, event->region());
  }

  // Outside the surface the window system this game was designed for tells the surface nothing, so
  // a release out there is only noticed on the next move over the surface.
  bool outside(const QMouseEvent *event) const {
    return !rect().contains(event->position().toPoint());
  }

  // Coordinates are relative to the play surface, with the buttons held after the event.
  void mouse(int kind, const QMouseEvent *event) {
    if (hooks.mouse)
      hooks.mouse(kind, event->position().toPoint().x(), event->position().toPoint().y(),
                  button_flags(event->buttons(), event->modifiers()));
  }

  // Presses need no outside test, since they reach the widget only over it; buttons other than
  // left and right are ignored.
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton)
      mouse(WIN_MOUSE_LDOWN, event);
    else if (event->button() == Qt::RightButton)
      mouse(WIN_MOUSE_RDOWN, event);
  }

  // While a button is held, the widget keeps getting events outside its area. Dropping the release
  // there leaves the game thinking the button is down until a later move shows otherwise through
  // the button flags.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (outside(event))
      return;
    if (event->button() == Qt::LeftButton)
      mouse(WIN_MOUSE_LUP, event);
    else if (event->button() == Qt::RightButton)
      mouse(WIN_MOUSE_RUP, event);
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    if (!outside(event))
      mouse(WIN_MOUSE_MOVE, event);
  }

  // Any key with Alt held, and F10, is reported only as a system key and never reaches the key
  // hook. WIN_VK_F1 + 3 is F4, so Alt+F4 posts a close just as the window's close would.
  void keyPressEvent(QKeyEvent *event) override {
    int vk = virtual_key(event);
    bool alt = event->modifiers() & Qt::AltModifier;
    if (alt || vk == WIN_VK_F10) {
      // System keys interrupt the game and keep their usual meaning.
      if (hooks.system_key)
        hooks.system_key();
      if (alt && vk == WIN_VK_F1 + 3 && frame)
        win_frame_post_close();
      return;
    }
    if (hooks.key)
      hooks.key(1, vk, (event->modifiers() & Qt::ControlModifier) != 0);
    // Only single printable ASCII characters (32 to 127) are passed on, so accented letters and
    // control characters produce a key event but no character.
    QString text = event->text();
    if (hooks.character && text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 128)
      hooks.character(text[0].unicode());
  }

  // Auto-repeat still sends presses through keyPressEvent, so a held key gives many key-down calls
  // and a single key-up.
  void keyReleaseEvent(QKeyEvent *event) override {
    // Held keys repeat presses only, as the game expects.
    if (event->isAutoRepeat())
      return;
    int vk = virtual_key(event);
    if ((event->modifiers() & Qt::AltModifier) || vk == WIN_VK_F10)
      return;
    if (hooks.key)
      hooks.key(0, vk, (event->modifiers() & Qt::ControlModifier) != 0);
  }

  // Returning false keeps Tab and Backtab from moving focus, so they reach keyPressEvent.
  bool focusNextPrevChild(bool) override {
    return false;   // Tab is a game key
  }
};

// ---- Caption buttons ------------------------------------------------------------------------------------

class CaptionButton : public QWidget {
 public:
  // The button's size comes from its normal image rectangle, falling back to 16 pixels per side
  // when that rectangle is empty.
  CaptionButton(QWidget *parent, const win_caption_button &record, int skin,
                int (*input)(int, int, int, int, int *), void (*command)(int))
      : QWidget(parent), record_(record), skin_(skin), input_(input), command_(command) {
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    const win_rect &normal = record.image[0];
    setGeometry(record.x, record.y, normal.w > 0 ? normal.w : 16, normal.h > 0 ? normal.h : 16);
  }

 protected:
  // input_ holds the button's behaviour. Given the current state, the event kind, whether the
  // pointer is inside and whether the left button is down, it returns the new state and sets
  // fired. A repaint is asked for only when the state changes.
  void feed(int what, bool inside, bool left_down) {
    int fired = 0;
    int state = input_ ? input_(state_, what, inside, left_down, &fired) : state_;
    if (state != state_) {
      state_ = state;
      update();
    }
    if (fired && command_) {
      // The command is posted to the frame, as a click's command message would be.
      void (*command)(int) = command_;
      int id = record_.id;
      QTimer::singleShot(0, qApp, [command, id]() { command(id); });
    }
  }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // Every state other than normal uses the second image rectangle.
    int slot = state_ == WIN_BUTTON_NORMAL ? 0 : 1;
    const QImage *image = skin_ ? skin_image(skin_) : nullptr;
    const win_rect &source = record_.image[slot];
    if (image && source.w > 0) {
      // The skin piece is centred horizontally and drawn at its own size.
      painter.drawImage(QPoint((width() - source.w) / 2, 0), *image,
                        QRect(source.x, source.y, source.w, source.h));
      return;
    }
    // Without the skin: a plain button with its glyph.
    painter.fillRect(rect(), state_ == WIN_BUTTON_NORMAL ? QColor(40, 60, 110) : QColor(80, 110, 180));
    painter.setPen(Qt::white);
    // Record id 102 gets a cross as its glyph, and any other id gets a bar along the bottom.
    if (record_.id == 102) {
      painter.drawLine(4, 4, width() - 5, height() - 5);
      painter.drawLine(width() - 5, 4, 4, height() - 5);
    } else {
      painter.drawLine(4, height() - 5, width() - 5, height() - 5);
    }
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    feed(WIN_BUTTON_MOVE, rect().contains(event->position().toPoint()), event->buttons() & Qt::LeftButton);
  }
  // Enter and leave events carry no button state, so the application's current buttons are used.
  void enterEvent(QEnterEvent *) override {
    feed(WIN_BUTTON_MOVE, true, QApplication::mouseButtons() & Qt::LeftButton);
  }
  void leaveEvent(QEvent *) override {
    feed(WIN_BUTTON_MOVE, false, QApplication::mouseButtons() & Qt::LeftButton);
  }
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton)
      feed(WIN_BUTTON_PRESS, rect().contains(event->position().toPoint()), true);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton)
      feed(WIN_BUTTON_RELEASE, rect().contains(event->position().toPoint()), false);
  }

 private:
  win_caption_button record_;
  int skin_;
  int (*input_)(int, int, int, int, int *);
  void (*command_)(int);
  int state_ = WIN_BUTTON_NORMAL;
};

// ---- Main frame ---------------------------------------------------------------------------------------

static void scheduled_destroy(void);

class MainFrame : public QWidget {
 public:
  // The window system draws no frame, because the caption is painted by this widget. The full icon
  // goes to the window system, and a 16×16 copy is painted in the caption.
  explicit MainFrame(const win_frame_desc &desc)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
        title_rect_(desc.title_rect),
        icon_x_(desc.icon_x),
        icon_y_(desc.icon_y),
        drag_height_(desc.drag_height),
        skin_(desc.skin) {
    setObjectName(QString::fromUtf8(desc.class_name ? desc.class_name : ""));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    caption_.assign(desc.caption, desc.caption + desc.caption_count);
    QPixmap icon(resource_path(desc.icon));
    if (!icon.isNull()) {
      icon_ = icon.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      setWindowIcon(QIcon(icon));
    }
    setGeometry(desc.x, desc.y, desc.width, desc.height);
    setFixedSize(desc.width, desc.height);
  }

  // The window mask is the full rectangle minus each cutout; with no cutouts, no mask is set.
  void shape(const win_rect *cutouts, int count) {
    if (count <= 0)
      return;
    QRegion region(0, 0, width(), height());
    for (int i = 0; i < count; i++)
      region -= QRect(cutouts[i].x, cutouts[i].y, cutouts[i].w, cutouts[i].h);
    setMask(region);
  }

 protected:
  // Each caption piece is scaled from its skin rectangle to its destination rectangle. Without the
  // skin, a gradient band 29 pixels high stands in.
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QImage *image = skin_ ? skin_image(skin_) : nullptr;
    if (image) {
      for (const win_blit &piece : caption_)
        if (piece.dw > 0 && piece.dh > 0)
          painter.drawImage(QRect(piece.dx, piece.dy, piece.dw, piece.dh), *image,
                            QRect(piece.sx, piece.sy, piece.sw, piece.sh));
    } else {
      QLinearGradient shade(0, 0, 0, 29);
      shade.setColorAt(0, QColor(70, 100, 170));
      shade.setColorAt(1, QColor(20, 35, 80));
      painter.fillRect(0, 0, width(), 29, shade);
    }
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    QRect box(title_rect_.x, title_rect_.y, title_rect_.w, title_rect_.h);
    painter.setClipRect(box);
    int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The title is clipped to its box, cut to 1023 characters, and drawn twice: first in black one
    // pixel down and right as a shadow, then in white.
    QString title = windowTitle().left(1023);
    painter.setPen(Qt::black);
    painter.drawText(box.translated(1, 1), flags, title);
    painter.setPen(Qt::white);
    painter.drawText(box, flags, title);
    painter.setClipping(false);
    if (!icon_.isNull())
      painter.drawPixmap(icon_x_, icon_y_, icon_);
  }

  // Only a left press within the top drag_height_ pixels hands the move to the window system.
  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && event->position().y() < drag_height_ && windowHandle())
      windowHandle()->startSystemMove();
  }

  // A busy close is ignored and remembered, to be reposted by win_frame_resume_close. Otherwise
  // the close is accepted and the destruction is posted once.
  void closeEvent(QCloseEvent *event) override {
    // Taking the game down while one of its handlers is still on the stack (a modal window's loop)
    // would pull its state from under it: the close waits until the game is idle again.
    if (hooks.busy && hooks.busy()) {
      close_deferred = true;
      event->ignore();
      return;
    }
    event->accept();
    if (!close_pending) {
      close_pending = true;
      // Posted rather than timed, so that a modal loop a handler runs meanwhile sees it too.
      QMetaObject::invokeMethod(qApp, scheduled_destroy, Qt::QueuedConnection);
    }
  }

  // Only a change to the active state is reported; losing activation calls no hook.
  void changeEvent(QEvent *event) override {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && hooks.frame_activated)
      hooks.frame_activated();
    if (event->type() == QEvent::WindowTitleChange && hooks.title_changed)
      hooks.title_changed(windowTitle().toUtf8().constData());
    QWidget::changeEvent(event);
  }

 private:
  std::vector<win_blit> caption_;
  win_rect title_rect_;
  int icon_x_, icon_y_;
  int drag_height_;
  int skin_;
  QPixmap icon_;
};

// The frame's destruction takes the play surface (and with it the game) down, then ends the loop.
static void destroy_frame(void) {
  if (surface) {
    if (hooks.surface_destroyed)
      hooks.surface_destroyed();
    surface_view_attach(nullptr);
    delete surface;
    surface = nullptr;
  }
  if (frame) {
    frame->clearMask();
    delete frame;
    frame = nullptr;
  }
  close_pending = false;
  close_deferred = false;
  quit_posted = true;
}

// Between the accepted close and this call the game may have entered a handler that runs a modal loop
// (an input event queued before the close): the destruction then waits, like a close that came in busy.
static void scheduled_destroy(void) {
  if (!close_pending)
    return;
  if (hooks.busy && hooks.busy()) {
    close_pending = false;
    close_deferred = true;
    return;
  }
  destroy_frame();
}

// ---- Public operations ----------------------------------------------------------------------------------

int win_init(int argc, char **argv) {
  // An existing application that is not a QApplication makes qobject_cast return null, and then
  // initialisation fails. A passed argv is used as it is, so it must stay valid while the
  // application lives.
  if (QApplication::instance()) {
    application = qobject_cast<QApplication *>(QApplication::instance());
  } else {
    if (argc > 0 && argv) {
      argc_kept = argc;
      application = new QApplication(argc_kept, argv);
    } else {
      application = new QApplication(argc_kept, argv_kept);
    }
    own_application = true;
  }
  if (!application)
    return 0;
  // Closing the last window does not end Qt's loop; the game's loop watches win_quit_posted
  // instead.
  application->setQuitOnLastWindowClosed(false);
  quit_posted = false;
  QObject::connect(application, &QGuiApplication::applicationStateChanged, application,
                   [](Qt::ApplicationState state) {
                     if (hooks.app_activation)
                       hooks.app_activation(state == Qt::ApplicationActive);
                   });
  // Only the primary screen found at start is watched for geometry changes.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    QObject::connect(screen, &QScreen::geometryChanged, application, [](const QRect &) {
      if (hooks.display_changed)
        hooks.display_changed();
    });
  return 1;
}

// Clearing the cache invalidates every pixel pointer returned by win_resource_bitmap. The
// application is deleted only when win_init created it.
void win_shutdown(void) {
  if (frame)
    destroy_frame();
  bitmap_count = 0;
  for (cached_bitmap &bitmap : bitmaps)
    bitmap.image = QImage();
  if (own_application) {
    delete application;
    own_application = false;
  }
  application = nullptr;
}

// A null pointer clears every hook, so none is called afterwards.
void win_set_hooks(const win_hooks *new_hooks) {
  if (new_hooks)
    hooks = *new_hooks;
  else
    memset(&hooks, 0, sizeof hooks);
}

const win_hooks *win_current_hooks(void) {
  return &hooks;
}

void win_screen_size(int *width, int *height) {
  QScreen *screen = QGuiApplication::primaryScreen();
  // Without a screen, an 800×600 area is reported.
  QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
  *width = area.width();
  *height = area.height();
}

void win_work_area(int *width, int *height) {
  QScreen *screen = QGuiApplication::primaryScreen();
  QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  *width = area.width();
  *height = area.height();
}

int win_display_depth(void) {
  QScreen *screen = application ? QGuiApplication::primaryScreen() : nullptr;
  return screen ? screen->depth() : 24;
}

// The frame_created hook must create the play surface through win_surface_create, which needs the
// frame to exist. If no surface exists afterwards, the frame is deleted and creation fails.
int win_frame_create(const win_frame_desc *desc) {
  if (frame || !application)
    return 0;
  quit_posted = false;
  frame = new MainFrame(*desc);
  frame->setWindowTitle(QString::fromUtf8(desc->title ? desc->title : ""));
  if (hooks.frame_created)
    hooks.frame_created();
  if (!surface) {
    // Without its play surface the frame is not made.
    delete frame;
    frame = nullptr;
    return 0;
  }
  frame->shape(desc->cutouts, desc->cutout_count);
  // Each button is a child of the frame and is deleted with it.
  for (const win_caption_button &button : desc->buttons)
    new CaptionButton(frame, button, desc->skin, desc->button_input, desc->command);
  return 1;
}

void win_frame_show(void) {
  if (!frame)
    return;
  frame->show();
  // The offscreen platform has no window system to raise or activate the window on, so both steps
  // are skipped there.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    frame->raise();
    frame->activateWindow();
  }
  win_surface_focus();
}

void win_frame_minimise(void) {
  if (frame)
    frame->showMinimized();
}

// The queued call runs close() from the event loop, so closeEvent's busy check sees the state
// after the caller returns.
void win_frame_post_close(void) {
  if (frame)
    QMetaObject::invokeMethod(frame, "close", Qt::QueuedConnection);
}

// Called by the game when it is idle again, so that a close put off while it was busy goes
// through.
void win_frame_resume_close(void) {
  if (!close_deferred)
    return;
  close_deferred = false;
  win_frame_post_close();
}

int win_close_waiting(void) {
  return close_deferred || close_pending;
}

void *win_frame_handle(void) {
  return frame;
}

int win_surface_create(int x, int y, int width, int height) {
  if (!frame || surface)
    return 0;
  surface = new PlaySurface(frame);
  surface->setGeometry(x, y, width, height);
  surface_view_attach(surface);
  win_set_cursor(cursor_choice);
  // A surface the game refuses is detached and deleted, and the frame is left without one.
  if (hooks.surface_created && !hooks.surface_created(width, height)) {
    surface_view_attach(nullptr);
    delete surface;
    surface = nullptr;
    return 0;
  }
  return 1;
}

void *win_surface_handle(void) {
  return surface;
}

void win_surface_focus(void) {
  if (surface)
    surface->setFocus(Qt::OtherFocusReason);
}

void win_surface_invalidate(void) {
  if (surface)
    surface->update();
}

void win_dispatch_pending(void) {
  if (application)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A negative timeout waits for any event without limit. Otherwise the single-shot timer's event
// ends the wait at the latest after timeout_ms. The timer is destroyed on return, so if it has not
// fired it is stopped.
void win_wait(int timeout_ms) {
  if (!application)
    return;
  QTimer wake;
  if (timeout_ms >= 0) {
    // The timer's event is what ends the wait when nothing else arrives first.
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(timeout_ms);
  }
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int win_quit_posted(void) {
  return quit_posted;
}

// The exit code is always 0.
int win_quit_code(void) {
  return 0;
}

void win_set_cursor(int cursor) {
  cursor_choice = cursor;
  if (!surface)
    return;
  if (cursor == WIN_CURSOR_WAIT) {
    surface->setCursor(Qt::WaitCursor);
  } else if (cursor == WIN_CURSOR_HAND) {
    QPixmap hand(resource_path(HAND_CURSOR_RESOURCE));
    // The hand resource is used with its hot spot at (6, 2), falling back to the standard pointing
    // hand when the resource is missing.
    surface->setCursor(hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 6, 2));
  } else {
    surface->setCursor(Qt::ArrowCursor);
  }
}
