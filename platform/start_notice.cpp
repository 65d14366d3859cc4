// Startup notification on X11 (the freedesktop startup notification protocol, messages to the
// root window) and the activation token on Wayland.
#include "platform/start_notice.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The time in an id of the form "...._TIME<number>", which file managers and launchers give; 0 for none.
uint32_t TimeOf(const std::string& startupId) {
    const size_t at = startupId.rfind("_TIME");
    if (at == std::string::npos) return 0;
    uint64_t t = 0;
    size_t k = at + 5;
    for (; k < startupId.size() && startupId[k] >= '0' && startupId[k] <= '9' && t <= 0xffffffffu; ++k)
        t = t * 10 + uint64_t(startupId[k] - '0');
    return k > at + 5 && t <= 0xffffffffu ? uint32_t(t) : 0;
}

// The window the program brought forward: the one with the keyboard, else the main window (a
// top-level window of its own kind, not a tool window).
QWindow* BroughtForward() {
    if (QWindow* focus = QGuiApplication::focusWindow()) return focus;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && !w->transientParent() && w->type() == Qt::Window) return w;
    return nullptr;
}

void SendToRoot(xcb_connection_t* c, xcb_window_t root, const xcb_client_message_event_t& event) {
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

} // namespace

std::string StartNoticeRemoval(const std::string& startupId) {
    const bool plain = startupId.find_first_of(" \"\\") == std::string::npos;
    std::string message = "remove: ID=";
    if (plain) return message + startupId;
    message += '"';
    for (char c : startupId) {
        if (c == '"' || c == '\\') message += '\\';
        message += c;
    }
    return message + '"';
}

void PrepareActivation(const StartNotice& notice) {
    // Qt versions that activate with a token read it from there, as they do at start-up.
    if (!OnX11() && !notice.activationToken.empty())
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(notice.activationToken));
}

void CompleteStartNotice(const StartNotice& notice) {
    if (notice.startupId.empty() || !OnX11()) return;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screens = setup ? xcb_setup_roots_iterator(setup) : xcb_screen_iterator_t{};
    if (!setup || !screens.rem) return;
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t begin = Atom(c, "_NET_STARTUP_INFO_BEGIN"), more = Atom(c, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE) return;
    // The message and its closing NUL, twenty bytes an event.
    const std::string message = StartNoticeRemoval(notice.startupId);
    const size_t length = message.size() + 1;
    for (size_t sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = root;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, message.c_str() + sent, std::min<size_t>(20, length - sent));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    // The window comes forward with the start's time, the time of the user's double click, which a
    // window manager that guards the focus accepts as the user's wish.
    const uint32_t time = TimeOf(notice.startupId);
    const QWindow* window = BroughtForward();
    const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
    if (time != 0 && window && active != XCB_ATOM_NONE) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window->winId());
        event.type = active;
        event.data.data32[0] = 1; // from an application
        event.data.data32[1] = time;
        SendToRoot(c, root, event);
    }
    xcb_flush(c);
}
