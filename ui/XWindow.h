#pragma once
// A top-level window as the X server and its window manager have it, where Qt runs on X
// (the xcb platform); elsewhere every answer is "none" and every request is left alone.
#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

// The frame an X window manager says it has put round the window (_NET_FRAME_EXTENTS),
// or none: another platform, no window manager, or not yet framed.
std::optional<QMargins> AnnouncedFrame(const QWidget* pWindow);

// Where the X server has the window now, on the desktop. Qt learns it from the window
// manager's notifies, which it takes in later and which may tell of an older request than
// the last one.
std::optional<QRect> ServerGeometry(const QWidget* pWindow);

// Asks the window manager for the geometry as Qt asks for it (a top-level window's own
// rectangle, its frame put round it).
void RequestGeometry(const QWidget* pWindow, const QRect& geometry);
