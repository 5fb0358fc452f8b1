/*
 * Clears the window manager's title for a window whose Qt title is empty, by writing empty name
 * properties directly to the X server through xcb. Off X11, or without an X connection, it does
 * nothing.
 */
#include "EmptyTitle.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>
#include <cstdlib>

namespace {

// Interns an atom in a blocking round trip. A failed request gives XCB_ATOM_NONE, and the reply
// xcb allocated is freed either way.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

void ShowEmptyTitle(QWidget& window) {
    if (!window.windowTitle().isEmpty())
        return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    // The UTF-8 name is written only when both atoms exist, while WM_NAME is always emptied.
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, "");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, "");
    xcb_flush(connection);
}
