#pragma once

#include <QIcon>

class QLabel;

namespace quorix {

// The program's icon for both windows: the 32 x 32 16-colour icon, and
// beside it the desktop icon's drawing (the one the package installs as
// PNGs and an SVG) at every size the package installs, and twice the
// largest when asked for, so that task switchers and dense screens show it
// sharp.
QIcon programIcon();
// Starts drawing the icon's sizes and the emblem on other threads, for
// programIcon() and showEmblem() to take up later; calling it is optional.
void startDrawingProgramIcon();

// Shows the emblem in `picture` at its own size, drawn from its shapes at
// the pixel density of the screen the window is on.
void showEmblem(QLabel *picture);

} // namespace quorix
