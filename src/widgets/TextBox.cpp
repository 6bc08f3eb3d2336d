#include "widgets/TextBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace quorix {

namespace {

// Shift+Enter puts this inside a block; it shows as a line break, so it is
// one.
const QChar lineSeparator(QChar::LineSeparator);

// Qt's text document spends a few microseconds on every block it makes,
// which is a third of a second for a loaded record of 200,000 lines. A long
// text set whole therefore goes in with its lines in blocks of up to 32,
// joined inside a block by line separators, which show and read back as the
// line breaks they are. Typing and appending still make a block a line, and
// short texts are left as they are.
constexpr qsizetype linesPerBlock = 32;
constexpr qsizetype fewestGroupedLines = 256;

// Whether any of four UTF-16 units may be a line break: a unit at or below
// CR, or U+2028 or U+2029. A few others pass too (U+8000 to U+800D, U+A028,
// U+A029), which the exact test after it lets by. Records run to megabytes
// with a line break every few dozen units, so most of the text is passed
// over four units at a time.
bool mayHoldBreak(quint64 four)
{
    constexpr quint64 high = 0x8000'8000'8000'8000ull;
    // A unit's high bit is clear where (unit & 0x7FFF) < 0x0E.
    const quint64 low = (four | high) - 0x000E'000E'000E'000Eull;
    // ... and where (unit & 0x7FFE) == 0x2028.
    const quint64 separator =
        (((four & 0xFFFE'FFFE'FFFE'FFFEull) ^ 0x2028'2028'2028'2028ull) | high) - 0x0001'0001'0001'0001ull;
    return ((~low | ~separator) & high) != 0;
}

// The first unit from `at` on for which `isBreak` holds, or `end`.
template <typename IsBreak> const char16_t *findBreak(const char16_t *at, const char16_t *const end, IsBreak isBreak)
{
    for (;;) {
        quint64 four;
        while (end - at >= 4 && (std::memcpy(&four, at, sizeof four), !mayHoldBreak(four)))
            at += 4;
        const char16_t *const stop = std::min(at + 4, end);
        for (; at != stop; ++at) {
            if (isBreak(*at))
                return at;
        }
        if (at == end)
            return end;
    }
}

bool isProgramBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || (c & 0xFFFE) == 0x2028;
}

// A line break of the widget's form: LF between blocks, a line or paragraph
// separator inside one. A closure, so that findBreak's test is inlined.
constexpr auto isWidgetBreak = [](char16_t c) { return c == u'\n' || (c & 0xFFFE) == 0x2028; };

qsizetype widgetBreaks(QStringView text)
{
    const char16_t *const end = text.utf16() + text.size();
    qsizetype breaks = 0;
    for (const char16_t *at = findBreak(text.utf16(), end, isWidgetBreak); at != end;
         at = findBreak(at + 1, end, isWidgetBreak))
        ++breaks;
    return breaks;
}

// The widget's form of `text` in the program's at `out`, a CR LF for every
// line break (room for widgetBreaks() more units than the text); returns the
// end of what it wrote.
char16_t *writeProgramText(QStringView text, char16_t *out)
{
    const char16_t *at = text.utf16();
    const char16_t *const end = at + text.size();
    while (at != end) {
        const char16_t *const found = findBreak(at, end, isWidgetBreak);
        std::memcpy(out, at, size_t(found - at) * sizeof(char16_t));
        out += found - at;
        if (found == end)
            break;
        *out++ = u'\r';
        *out++ = u'\n';
        at = found + 1;
    }
    return out;
}

// The program's CR LF text, from `at` to `end`, in the widget's form at
// `out`; returns the end of what it wrote, never beyond `out` plus the units
// read. Every line break, CR LF, a lone CR or LF, a line or paragraph
// separator, becomes an LF, or a line separator inside a block when
// `grouped`; `line` counts the breaks written so far. QTextCursor::insertText
// starts a new block at CR and at LF alike, so a CR LF pair must reach it as
// one LF. A CR LF pair must not be cut between two calls.
char16_t *writeWidgetText(const char16_t *at, const char16_t *const end, char16_t *out, bool grouped, qsizetype &line)
{
    while (at != end) {
        const char16_t *const found = findBreak(at, end, isProgramBreak);
        if (found != at)
            std::memmove(out, at, size_t(found - at) * sizeof(char16_t));
        out += found - at;
        if (found == end)
            break;
        at = found + 1;
        if (*found == u'\r' && at != end && *at == u'\n')
            ++at;
        *out++ = grouped && ++line % linesPerBlock != 0 ? u'\u2028' : u'\n';
    }
    return out;
}

QString widgetText(const QString &text, bool grouped)
{
    const auto *const begin = reinterpret_cast<const char16_t *>(text.constData());
    QString shown(text.size(), Qt::Uninitialized);
    auto *const out = reinterpret_cast<char16_t *>(shown.data());
    qsizetype line = 0;
    shown.truncate(writeWidgetText(begin, begin + text.size(), out, grouped, line) - out);
    return shown;
}

// Whether `text` has at least `least` LF characters, counted no further
// than needed.
bool hasLines(const QString &text, qsizetype least)
{
    const auto *at = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = at + text.size();
    for (qsizetype lines = 0; lines < least; ++lines) {
        at = findBreak(at, end, [](char16_t c) { return c == u'\n'; });
        if (at == end)
            return false;
        ++at;
    }
    return true;
}

// Compares the document's raw text, whose blocks end in paragraph
// separators, with the program's text, without making the widget's form of
// either: every line break of the one must meet one of the other.
bool sameText(const QString &raw, const QString &text)
{
    const auto *r = reinterpret_cast<const char16_t *>(raw.constData());
    const char16_t *const rawEnd = r + raw.size();
    const auto *t = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const textEnd = t + text.size();
    while (r != rawEnd && t != textEnd) {
        if (isProgramBreak(*t)) {
            if (!isWidgetBreak(*r))
                return false;
            if (*t == u'\r' && t + 1 != textEnd && t[1] == u'\n')
                ++t;
        } else if (*r != *t) {
            return false;
        }
        ++r;
        ++t;
    }
    return r == rawEnd && t == textEnd;
}

// A long text goes into the document in pieces of about this many units,
// each turned into the widget's form as it goes in, so that no second copy
// of the whole text is made beside the one being set.
constexpr qsizetype pieceUnits = 1 << 19;

} // namespace

TextBox::TextBox(QPlainTextEdit *edit, QObject *parent)
    : QObject(parent)
    , m_multiLine(edit)
{
    setObjectName(edit->objectName());
    connect(edit, &QPlainTextEdit::textChanged, this, &TextBox::changed);
    edit->installEventFilter(this);
}

TextBox::TextBox(QLineEdit *edit, QObject *parent)
    : QObject(parent)
    , m_singleLine(edit)
{
    setObjectName(edit->objectName());
    // A text box sets no limit on its text.
    edit->setMaxLength(std::numeric_limits<int>::max());
    connect(edit, &QLineEdit::textChanged, this, &TextBox::changed);
}

QWidget *TextBox::widget() const
{
    if (m_multiLine)
        return m_multiLine;
    return m_singleLine;
}

QString TextBox::toWidgetText(const QString &text)
{
    return widgetText(text, false);
}

QString TextBox::fromWidgetText(const QString &text)
{
    // Counted first, then written in runs: a record runs to megabytes.
    const qsizetype breaks = widgetBreaks(text);
    if (breaks == 0)
        return text;
    QString own(text.size() + breaks, Qt::Uninitialized);
    writeProgramText(text, reinterpret_cast<char16_t *>(own.data()));
    return own;
}

bool TextBox::eventFilter(QObject *watched, QEvent *event)
{
    // Enter with Shift or Ctrl starts a new line as plain Enter does;
    // Qt would put a line separator inside the line for Shift+Enter and
    // nothing at all for Ctrl+Enter.
    if (watched == m_multiLine && event->type() == QEvent::KeyPress && !m_multiLine->isReadOnly()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier) {
            QTextCursor caret = m_multiLine->textCursor();
            caret.insertText(QStringLiteral("\n"));
            m_multiLine->setTextCursor(caret);
            m_multiLine->ensureCursorVisible();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString TextBox::text() const
{
    if (m_singleLine)
        return m_singleLine->text();
    // toRawText keeps no-break spaces, which toPlainText turns into blanks.
    return fromWidgetText(m_multiLine->document()->toRawText());
}

QStringList TextBox::shownPieces() const
{
    if (m_singleLine)
        return {m_singleLine->text()};
    // A selection's text is the document's raw text, as toRawText() gives
    // it, no-break spaces kept; the closing separator is left out.
    QTextCursor cursor(m_multiLine->document());
    const int length = m_multiLine->document()->characterCount() - 1;
    QStringList pieces;
    for (int at = 0; at < length; at += int(pieceUnits)) {
        cursor.setPosition(at);
        cursor.setPosition(int(std::min<qsizetype>(length, at + pieceUnits)), QTextCursor::KeepAnchor);
        pieces.append(cursor.selectedText());
    }
    return pieces;
}

QString TextBox::fromShownPieces(const QStringList &pieces)
{
    if (pieces.size() <= 1)
        return pieces.isEmpty() ? QString() : fromWidgetText(pieces.front());
    qsizetype units = 0;
    for (const QString &piece : pieces)
        units += piece.size() + widgetBreaks(piece);
    QString own(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(own.data());
    for (const QString &piece : pieces)
        out = writeProgramText(piece, out);
    return own;
}

void TextBox::setText(const QString &text)
{
    if (m_singleLine) {
        if (m_singleLine->text() != text)
            m_singleLine->setText(text);
        return;
    }
    const QTextDocument *document = m_multiLine->document();
    // The widget's form is never longer than the text, nor shorter than
    // half of it: outside that the document cannot hold the same text, and
    // a long one is not read out to be compared.
    const qsizetype held = document->characterCount() - 1;
    if (held <= text.size() && 2 * held >= text.size() && sameText(document->toRawText(), text))
        return;
    const bool grouped = hasLines(text, fewestGroupedLines);
    const auto *at = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = at + text.size();
    // One undoable edit, so a chair who cleared the record by mistake can
    // take it back with Ctrl+Z.
    QTextCursor cursor(m_multiLine->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    if (text.isEmpty())
        cursor.removeSelectedText();
    QString piece;
    qsizetype line = 0;
    while (at != end) {
        // Pieces end after an LF (or at the end), so no CR LF pair and no
        // surrogate pair is cut.
        const char16_t *stop = end - at > pieceUnits ? at + pieceUnits : end;
        if (stop != end)
            stop = std::find(stop, end, u'\n');
        if (stop != end)
            ++stop;
        piece.resize(stop - at);
        auto *const out = reinterpret_cast<char16_t *>(piece.data());
        piece.truncate(writeWidgetText(at, stop, out, grouped, line) - out);
        cursor.insertText(piece);
        at = stop;
    }
    cursor.endEditBlock();
}

void TextBox::append(const QString &text)
{
    if (text.isEmpty())
        return;
    if (m_singleLine) {
        m_singleLine->setText(m_singleLine->text() + text);
        return;
    }
    const QTextCursor caret = m_multiLine->textCursor();
    const int position = caret.position();
    const int anchor = caret.anchor();

    QTextCursor cursor(m_multiLine->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(toWidgetText(text));

    // A caret at the very end would be carried along by the insertion.
    if (m_multiLine->textCursor().position() != position || m_multiLine->textCursor().anchor() != anchor) {
        QTextCursor restored = m_multiLine->textCursor();
        restored.setPosition(anchor);
        restored.setPosition(position, QTextCursor::KeepAnchor);
        m_multiLine->setTextCursor(restored);
    }
}

bool TextBox::isEmpty() const
{
    if (m_singleLine)
        return m_singleLine->text().isEmpty();
    return m_multiLine->document()->isEmpty();
}

bool TextBox::isLoneLineBreak() const
{
    if (m_singleLine)
        return m_singleLine->text() == QStringLiteral("\r\n");
    // Two empty blocks: one separator plus the document's closing one.
    const QTextDocument *document = m_multiLine->document();
    if (document->characterCount() != 2)
        return false;
    return document->blockCount() == 2 || document->characterAt(0) == lineSeparator;
}

void TextBox::moveCaretToEnd()
{
    if (m_singleLine) {
        m_singleLine->setCursorPosition(m_singleLine->text().size());
        return;
    }
    QTextCursor cursor = m_multiLine->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_multiLine->setTextCursor(cursor);
}

} // namespace quorix
