#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quorix {

class MessageBoxes;

// Whether some installed font can draw a character: the font database's
// answer, which tests replace.
using FontCoverage = std::function<bool(char32_t)>;

// The answer of the fonts installed here, with the fallbacks Qt would use.
bool installedFontsCover(char32_t character);

// The same answer for many characters in a row, quicker than asking
// installedFontsCover for each.
FontCoverage installedFontCoverage();

// Every character the window shows in its captions, menus and title.
QString shownCharacters(const QWidget *window);

// The characters of `text` that no installed font draws.
QString charactersNoFontDraws(const QString &text, const FontCoverage &covers);

// Says how to get a Chinese font on this system (on Linux the package to
// install), in English first, so that a system without any Chinese font
// still shows what to do, and then in Chinese.
QString missingChineseFontMessage();

// At start-up, once the window shows: where no installed font draws all of
// its captions, tells the operator which package to install, once; the
// program then goes on. True when it told.
bool checkChineseFont(QWidget *window, MessageBoxes &messages, const FontCoverage &covers = installedFontCoverage());

} // namespace quorix
