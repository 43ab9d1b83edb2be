#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <chrono>
#include <optional>

namespace tamsek::testing {

// A virtual X server of the test's own (Xvfb), started on a display number it picks itself.
class XvfbServer {
 public:
  static bool Available();

  // Starts the server and waits until it accepts connections (at most 30 s).
  bool Start();
  ~XvfbServer();

  const QString& Display() const { return display_; }

 private:
  QProcess process_;
  QString display_;
};

// One client connection to a display, watching the root window for windows being mapped and
// for the answers of pinged windows. Every wait ends after `timeout`.
class XClient {
 public:
  explicit XClient(const QString& display);
  ~XClient();
  bool IsConnected() const { return connection_ != nullptr; }

  // Waits until a top-level window titled `title` is mapped; its id, or none.
  std::optional<xcb_window_t> WaitForWindow(const QString& title,
                                            std::chrono::milliseconds timeout);
  // Sends the window a _NET_WM_PING and waits for its answer: the client's event loop runs.
  bool Ping(xcb_window_t window, std::chrono::milliseconds timeout);
  // Asks the window to close, as a window manager's close button does.
  void RequestClose(xcb_window_t window);
  // The whole screen.
  QImage Grab();
  // Puts the pointer in the screen's bottom-right corner, away from where windows open.
  void ParkPointer();

 private:
  xcb_atom_t Atom(const char* name);
  QString Title(xcb_window_t window);
  // The next event, or null when none came within `timeout`. The caller frees it.
  xcb_generic_event_t* NextEvent(std::chrono::steady_clock::time_point deadline);
  void SendProtocolMessage(xcb_window_t window, xcb_atom_t protocol, uint32_t serial);

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

}  // namespace tamsek::testing
