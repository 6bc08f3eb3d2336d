#pragma once

// Lines of plain text laid out without QTextLayout: Qt shapes every item under
// one lock for all threads, so that its layout cannot run on several threads
// at once. Here the glyphs come from each thread's own faces, and the lines
// break where QTextLayout would break them.

#include "minutes/MinutesLayout.h"

#include <QString>

#include <optional>

namespace quorix::minutes_layout {

// A left-aligned block as layOutWithTextLayout lays it out, or nothing where
// this layout is not sure of the same result: characters the faces lack,
// controls, marks, zero-width and format characters, scripts that need
// shaping or run right to left, faces that shape plain text, and lines whose
// break would depend on how far a glyph reaches past its advance.
std::optional<LaidBlock> layOutPlainLines(
    const QString &text, FontRole role, const Fonts &fonts, double width, bool glyphs);

} // namespace quorix::minutes_layout
