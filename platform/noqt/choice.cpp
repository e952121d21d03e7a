// Boxes with up to three labelled buttons through the desktop's dialog program, or standard error.
#include "platform/noqt/choice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/noqt/process.h"

// Null means no hook; choice_show then shows a real box or writes to stderr.
static choice_hook choice_current_hook;

void choice_set_hook(choice_hook hook) { choice_current_hook = hook; }

static bool choice_has_display(void) {
  const char *display = getenv("DISPLAY");
  const char *wayland = getenv("WAYLAND_DISPLAY");
  // An empty variable counts as unset; either an X11 or a Wayland display is enough.
  return (display && *display) || (wayland && *wayland);
}

static const char *choice_kind(int icon) {
  switch (icon) {
    case MSGBOX_WARNING:
      return "warning";
    case MSGBOX_INFO:
      return "info";
    case MSGBOX_QUESTION:
      return "question";
    default:
      return "error";
  }
}

static int choice_headless(const choice_box *box) {
  std::fprintf(stderr, "[%s] %s: %s", choice_kind(box->icon), box->caption, box->text);
  // Only multi-button boxes list their labels; labels Save, Don't Save, Cancel with headless_index
  // 2 print " [Save | Don't Save | Cancel] -> Cancel".
  if (box->count > 1) {
    std::fprintf(stderr, " [");
    for (int i = 0; i < box->count; i++) std::fprintf(stderr, "%s%s", i ? " | " : "", box->labels[i]);
    std::fprintf(stderr, "] -> %s", box->labels[box->headless_index]);
  }
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  return box->headless_index;
}

// Dialog programs read a leading "-" as an option: a text or caption from data never starts with one.
static std::string choice_safe(const char *text) {
  std::string s = text ? text : "";
  // "-x" becomes " -x", which the dialog program takes as text.
  if (!s.empty() && s[0] == '-') s.insert(0, " ");
  return s;
}

// The index that is neither the default (the dialog's accept button) nor the cancel answer.
static int choice_third(const choice_box *box) {
  // With three buttons, default 0 and cancel 2, this returns 1; with two buttons, default 0 and
  // cancel 1, no index qualifies and cancel_index is returned.
  for (int i = 0; i < box->count; i++)
    if (i != box->default_index && i != box->cancel_index) return i;
  return box->cancel_index;
}

static int choice_zenity(const char *program, const choice_box *box) {
  std::vector<std::string> args = {program};
  if (box->count == 1) {
    // A single-button box has no question style, so a question icon is shown as information.
    args.push_back(box->icon == MSGBOX_WARNING    ? "--warning"
                   : box->icon == MSGBOX_INFO     ? "--info"
                   : box->icon == MSGBOX_QUESTION ? "--info"
                                                  : "--error");
  } else {
    args.push_back("--question");
    args.push_back(std::string("--icon-name=") + (box->icon == MSGBOX_ERROR     ? "dialog-error"
                                                  : box->icon == MSGBOX_WARNING ? "dialog-warning"
                                                  : box->icon == MSGBOX_INFO    ? "dialog-information"
                                                                                : "dialog-question"));
  }
  // Text and caption are shown literally rather than parsed as markup.
  args.push_back("--no-markup");
  args.push_back("--title=" + std::string(box->caption));
  args.push_back("--text=" + std::string(box->text));
  args.push_back("--ok-label=" + std::string(box->labels[box->default_index]));
  if (box->count > 1) args.push_back("--cancel-label=" + std::string(box->labels[box->cancel_index]));
  int third = choice_third(box);
  if (box->count > 2) args.push_back("--extra-button=" + std::string(box->labels[third]));
  std::vector<const char *> argv;
  for (auto &a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  char out[512];
  // Output is captured because only the printed label tells the extra button apart from cancel.
  int code = process_capture(argv.data(), nullptr, out, sizeof out);
  // -1 makes choice_show try the next program.
  if (code == PROCESS_NOT_STARTED) return -1;
  if (code == 0) return box->default_index;
  // The extra button ends with the cancel code and prints its label.
  out[strcspn(out, "\n")] = 0;
  if (box->count > 2 && std::strcmp(out, box->labels[third]) == 0) return third;
  // Any other exit, such as closing the window, counts as cancel.
  return box->cancel_index;
}

static int choice_kdialog(const char *program, const choice_box *box) {
  // kdialog takes the caption as its own argument, so it goes through choice_safe.
  std::vector<std::string> args = {program, "--title", choice_safe(box->caption)};
  int third = choice_third(box);
  if (box->count == 1) {
    args.push_back(box->icon == MSGBOX_ERROR     ? "--error"
                   : box->icon == MSGBOX_WARNING ? "--sorry"
                                                 : "--msgbox");
    args.push_back(choice_safe(box->text));
  } else {
    // Yes maps to the default; no maps to the third button when there are three, otherwise to
    // cancel.
    args.push_back(box->count > 2 ? "--yesnocancel" : "--yesno");
    args.push_back(choice_safe(box->text));
    args.push_back("--yes-label");
    args.push_back(box->labels[box->default_index]);
    args.push_back("--no-label");
    args.push_back(box->labels[box->count > 2 ? third : box->cancel_index]);
    if (box->count > 2) {
      args.push_back("--cancel-label");
      args.push_back(box->labels[box->cancel_index]);
    }
  }
  std::vector<const char *> argv;
  for (auto &a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  int code = process_capture(argv.data(), nullptr, nullptr, 0);
  if (code == PROCESS_NOT_STARTED) return -1;
  if (code == 0) return box->default_index;
  // Exit 1 is the no button; other codes, such as the cancel button of a three-button box, fall to
  // cancel_index.
  if (code == 1) return box->count > 2 ? third : box->cancel_index;
  return box->cancel_index;
}

// xmessage shows lines as given: long ones are broken at blanks.
static std::string choice_wrap(const char *text, size_t width) {
  std::string out, line, word;
  auto flush_word = [&]() {
    // With width 10, "aaaa bbbb" plus "cccc" would need 9 + 1 + 4 = 14, so the line breaks first;
    // a word longer than the width still stays whole on its own line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (const char *p = text;; p++) {
    if (*p == ' ' || *p == '\n' || *p == 0) {
      // Runs of blanks produce no empty words, so they collapse to a single space.
      if (!word.empty()) flush_word();
      // Newlines already in the text are kept as line breaks.
      if (*p == '\n' || *p == 0) {
        out += line;
        line.clear();
        if (*p == 0) break;
        out += "\n";
      }
    } else {
      word += *p;
    }
  }
  return out;
}

// xmessage: buttons "label:code"; labels from this program never hold "," or ":".
static int choice_xmessage(const char *program, const choice_box *box) {
  // Button i exits with 100 + i; with three buttons an exit of 101 gives index 1.
  enum { XMESSAGE_FIRST_CODE = 100, XMESSAGE_COLUMNS = 60 };
  std::string buttons;
  for (int i = 0; i < box->count; i++) {
    if (i) buttons += ",";
    buttons += std::string(box->labels[i]) + ":" + std::to_string(XMESSAGE_FIRST_CODE + i);
  }
  // -default names the button by its label rather than its index.
  std::vector<std::string> args = {program, "-title",   choice_safe(box->caption),      "-center", "-buttons",
                                   buttons, "-default", box->labels[box->default_index]};
  // A plain message with margins and flat buttons instead of a bordered text field with a scroll bar.
  for (const char *resource :
       {"*message.borderWidth: 0", "*message.scrollVertical: never", "*message.scrollHorizontal: never",
        "*Text*leftMargin: 12", "*Text*topMargin: 12", "*Text*bottomMargin: 8",
        "*Command.shapeStyle: rectangle", "*Command.internalWidth: 8", "*Command.internalHeight: 4"}) {
    args.push_back("-xrm");
    args.push_back(resource);
  }
  if (box->background) {
    args.push_back("-bg");
    args.push_back(box->background);
  }
  args.push_back(choice_safe(choice_wrap(box->text, XMESSAGE_COLUMNS).c_str()));
  std::vector<const char *> argv;
  for (auto &a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  int code = process_capture(argv.data(), nullptr, nullptr, 0);
  if (code == PROCESS_NOT_STARTED) return -1;
  // Codes outside the button range, such as the window being closed, answer cancel.
  if (code >= XMESSAGE_FIRST_CODE && code < XMESSAGE_FIRST_CODE + box->count)
    return code - XMESSAGE_FIRST_CODE;
  return box->cancel_index;
}

int choice_show(const choice_box *box) {
  // A malformed box is treated as a programming error and aborts rather than returning an answer.
  if (!box || box->count < 1 || box->count > CHOICE_MAX_BUTTONS || box->default_index < 0 ||
      box->default_index >= box->count || box->cancel_index < 0 || box->cancel_index >= box->count ||
      box->headless_index < 0 || box->headless_index >= box->count) {
    std::fprintf(
        stderr,
        "choice_show: a box needs 1 to %d buttons and default, cancel and headless answers among them\n",
        CHOICE_MAX_BUTTONS);
    std::abort();
  }
  // Copied so missing caption and text get defaults without changing the caller's box.
  choice_box b = *box;
  if (!b.caption) b.caption = "Error";
  if (!b.text) b.text = "";
  // The hook comes first, so tests are answered whether or not a display exists.
  if (choice_current_hook) return choice_current_hook(&b);
  if (!choice_has_display()) return choice_headless(&b);
  // Programs are tried in this order; one that is not found, or whose show returns -1 because it
  // could not be started, is skipped, and if none answers the box goes to stderr.
  struct {
    const char *name;
    int (*show)(const char *, const choice_box *);
  } static const programs[] = {
      {"zenity", choice_zenity}, {"kdialog", choice_kdialog}, {"xmessage", choice_xmessage}};
  for (const auto &p : programs) {
    char path[4096];
    if (!process_find_program(p.name, path, sizeof path)) continue;
    int answer = p.show(path, &b);
    if (answer >= 0) return answer;
  }
  return choice_headless(&b);
}
