#pragma once

#include <QFont>

namespace quorix {

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

// The program's one font, 宋体 (SimSun) for GB2312 text, at a size in points.
// Where SimSun is not installed the nearest installed CJK font stands in.
QFont songti(double points, FontStyle style = FontStyle::Regular);

// The window's default font, used by every control that names no font.
QFont defaultFont();

} // namespace quorix
