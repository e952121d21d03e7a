// The end of a session: SIGTERM, SIGHUP and SIGINT reach the event loop as an ordinary call, so the
// program ends through its own clean-up (work folders removed, locks released) instead of dying where
// it stands.
#pragma once

#include <functional>

class QObject;

// Installs the handlers once per program; `on_end` runs from the event loop of `context`'s thread for
// every signal that arrives (a second signal while the first is handled calls it again). Answers false
// when the handlers could not be installed.
bool end_signals_watch(QObject *context, std::function<void()> on_end);
