#include "Program/XDisplay.h"

#include <poll.h>

#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tamsek::testing {
namespace {

constexpr auto kScreen = "1600x1000x24";

}  // namespace

bool XvfbServer::Available() {
  return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool XvfbServer::Start() {
  // -displayfd 1: the server picks a free display and writes its number to standard output
  // once it accepts connections.
  process_.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QString::fromLatin1(kScreen), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
  if (!process_.waitForStarted()) return false;
  while (!process_.canReadLine()) {
    if (!process_.waitForReadyRead(30'000)) return false;
  }
  display_ = u':' + QString::fromLatin1(process_.readLine().trimmed());
  return display_.size() > 1;
}

XvfbServer::~XvfbServer() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10'000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

XClient::XClient(const QString& display) {
  const QByteArray name = display.toLatin1();
  connection_ = xcb_connect(name.constData(), nullptr);
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

XClient::~XClient() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

xcb_atom_t XClient::Atom(const char* name) {
  const auto cookie =
      xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QString XClient::Title(xcb_window_t window) {
  const auto cookie =
      xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
  if (!reply) return {};
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
}

xcb_generic_event_t* XClient::NextEvent(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) return event;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection_) != 0) return nullptr;
    pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(left.count()));
  }
}

std::optional<xcb_window_t> XClient::WaitForWindow(const QString& title,
                                                   std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (xcb_generic_event_t* event = NextEvent(deadline)) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
    const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
    if (Title(window) == title) return window;
  }
  return std::nullopt;
}

void XClient::SendProtocolMessage(xcb_window_t window, xcb_atom_t protocol, uint32_t serial) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = protocol;
  message.data.data32[1] = serial;  // the timestamp field; the ping's answer carries it back
  message.data.data32[2] = window;
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

bool XClient::Ping(xcb_window_t window, std::chrono::milliseconds timeout) {
  static uint32_t serial = 1000;
  const uint32_t mine = ++serial;
  const xcb_atom_t ping = Atom("_NET_WM_PING");
  SendProtocolMessage(window, ping, mine);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (xcb_generic_event_t* event = NextEvent(deadline)) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
    const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event);
    if (answer->data.data32[0] == ping && answer->data.data32[1] == mine) return true;
  }
  return false;
}

void XClient::RequestClose(xcb_window_t window) {
  SendProtocolMessage(window, Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME);
}

void XClient::ParkPointer() {
  xcb_warp_pointer(connection_, XCB_NONE, screen_->root, 0, 0, 0, 0,
                   static_cast<int16_t>(screen_->width_in_pixels - 1),
                   static_cast<int16_t>(screen_->height_in_pixels - 1));
  xcb_flush(connection_);
}

QImage XClient::Grab() {
  const uint16_t width = screen_->width_in_pixels;
  const uint16_t height = screen_->height_in_pixels;
  const auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0,
                                    width, height, ~0u);
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(connection_, cookie, nullptr), &std::free);
  if (!reply) return {};
  // 24-bit depth comes as 32 bits per pixel, blue first: Qt's RGB32 on a little-endian machine.
  const QImage view(xcb_get_image_data(reply.get()), width, height, QImage::Format_RGB32);
  return view.copy();
}

}  // namespace tamsek::testing
