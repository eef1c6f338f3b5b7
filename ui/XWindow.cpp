/*
 * Reads and moves a top-level window through Qt's own xcb connection to the X server: the frame
 * extents a window manager publishes, the window's current position and size on the root, and a
 * configure request. Each function starts with XConnection, which gives nullptr when not on xcb or
 * before the widget has a native window; the function then returns none or does nothing. Each xcb
 * reply is read field by field and then released with std::free.
 */
#include "ui/XWindow.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* XConnection(const QWidget* pWindow)
{
    // Only the xcb platform has the window on an X server (offscreen may answer for X too,
    // without a connection).
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || pWindow->windowHandle() == nullptr)
        return nullptr;
    // Even on xcb the native interface may be missing, and then there is no connection.
    auto* const pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 != nullptr ? pX11->connection() : nullptr;
}

}  // namespace

std::optional<QMargins> AnnouncedFrame(const QWidget* pWindow)
{
    xcb_connection_t* const pConnection = XConnection(pWindow);
    if (pConnection == nullptr)
        return std::nullopt;
    static const char kName[] = "_NET_FRAME_EXTENTS";
    // The only_if_exists argument of 1 looks the name up without creating it, so XCB_ATOM_NONE
    // means the name is unknown to the server.
    xcb_intern_atom_reply_t* const pAtom =
        xcb_intern_atom_reply(pConnection, xcb_intern_atom(pConnection, 1, std::strlen(kName), kName), nullptr);
    if (pAtom == nullptr)
        return std::nullopt;
    const xcb_atom_t atom = pAtom->atom;
    std::free(pAtom);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;  // no window manager ever named it
    // Reads up to four 32-bit CARDINALs from offset 0, without deleting the property.
    xcb_get_property_reply_t* const pReply = xcb_get_property_reply(
        pConnection,
        xcb_get_property(pConnection, 0, static_cast<xcb_window_t>(pWindow->winId()), atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> frame;
    // Only the 32-bit format with exactly 16 bytes, which is four values, is accepted; any other
    // reply gives none.
    if (pReply != nullptr && pReply->format == 32 && xcb_get_property_value_length(pReply) == 16) {
        const auto* const pValue = static_cast<const std::uint32_t*>(xcb_get_property_value(pReply));
        // left, right, top, bottom
        frame = QMargins(static_cast<int>(pValue[0]), static_cast<int>(pValue[2]), static_cast<int>(pValue[1]),
                         static_cast<int>(pValue[3]));
    }
    std::free(pReply);
    return frame;
}

std::optional<QRect> ServerGeometry(const QWidget* pWindow)
{
    xcb_connection_t* const pConnection = XConnection(pWindow);
    if (pConnection == nullptr)
        return std::nullopt;
    const auto window = static_cast<xcb_window_t>(pWindow->winId());
    xcb_get_geometry_reply_t* const pGeometry =
        xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, window), nullptr);
    if (pGeometry == nullptr)
        return std::nullopt;
    // GetGeometry gives the position relative to the window's parent, so the position comes from
    // translating (0,0) into root coordinates.
    const xcb_window_t root = pGeometry->root;
    const QSize size(pGeometry->width, pGeometry->height);
    std::free(pGeometry);
    xcb_translate_coordinates_reply_t* const pOrigin = xcb_translate_coordinates_reply(
        pConnection, xcb_translate_coordinates(pConnection, window, root, 0, 0), nullptr);
    // Either reply failing gives none; the size alone is never returned.
    if (pOrigin == nullptr)
        return std::nullopt;
    const QRect geometry(QPoint(pOrigin->dst_x, pOrigin->dst_y), size);
    std::free(pOrigin);
    return geometry;
}

void RequestGeometry(const QWidget* pWindow, const QRect& geometry)
{
    xcb_connection_t* const pConnection = XConnection(pWindow);
    if (pConnection == nullptr)
        return;
    // Width and height are floored at 1, because X rejects a zero-sized window.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(geometry.x()), static_cast<std::uint32_t>(geometry.y()),
                                    static_cast<std::uint32_t>(std::max(geometry.width(), 1)),
                                    static_cast<std::uint32_t>(std::max(geometry.height(), 1))};
    xcb_configure_window(pConnection, static_cast<xcb_window_t>(pWindow->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // Flushed here because no reply is awaited to send the request.
    xcb_flush(pConnection);
}
