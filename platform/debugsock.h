// The debug viewer channel: a local datagram socket named after the viewer's class "KELVANEDBWIN".
#pragma once

// "<$XDG_RUNTIME_DIR or temp folder>/KELVANEDBWIN". Result: 1 when it fits.
int debugsock_path(char *out, int size);

// Game side: connect to a listening viewer (-1 when none listens), ask it to clear, send one line.
int debugsock_connect(void);
int debugsock_send_clear(int channel);                     // 1 when sent
int debugsock_send_line(int channel, const char *text);    // 1 when sent
void debugsock_close(int channel);                         // -1 ignored

// Viewer side: bind the socket (a stale one is replaced), then receive messages one at a time.
int debugsock_listen(void);                                // -1 on failure
enum { DEBUGSOCK_CLEAR = 1, DEBUGSOCK_LINE = 2 };
// Waits up to timeout_ms (-1 forever). Result: DEBUGSOCK_CLEAR, DEBUGSOCK_LINE with the text in out
// (cut to size - 1), 0 on time-out, -1 on error.
int debugsock_receive(int channel, char *out, int size, int timeout_ms);
void debugsock_unlisten(int channel);                      // closes and removes the socket file
