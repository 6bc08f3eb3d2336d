#include "widgets/TextBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>
#include <utility>

namespace quorix {

namespace {

const QChar paragraphSeparator(QChar::ParagraphSeparator);
// Shift+Enter puts this inside a block; it shows as a line break, so it is
// one.
const QChar lineSeparator(QChar::LineSeparator);

bool isLineBreak(QChar c)
{
    return c == paragraphSeparator || c == lineSeparator;
}

// Qt's text document spends a few microseconds on every block it makes,
// which is a third of a second for a loaded record of 200,000 lines. A long
// text set whole therefore goes in with its lines in blocks of up to 32,
// joined inside a block by line separators, which show and read back as the
// line breaks they are. Typing and appending still make a block a line, and
// short texts are left as they are.
constexpr qsizetype linesPerBlock = 32;
constexpr qsizetype fewestGroupedLines = 256;

// The program's CR LF text in the widget's form, in one pass (a record runs
// to megabytes): every line break, CR LF, a lone CR or LF, a line or
// paragraph separator, becomes an LF, or a line separator inside a block
// when `grouped`. QTextCursor::insertText starts a new block at CR and at LF
// alike, so a CR LF pair must reach it as one LF.
QString widgetText(const QString &text, bool grouped)
{
    const auto *at = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = at + text.size();
    QString shown(text.size(), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(shown.data());
    char16_t *out = begin;
    qsizetype line = 0;
    while (at != end) {
        const char16_t c = *at++;
        // Most characters are none of the breaks: one test lets them by.
        if (c > u'\r' && (c & 0xFFFE) != 0x2028) {
            *out++ = c;
            continue;
        }
        if (c == u'\r') {
            if (at != end && *at == u'\n')
                ++at;
        } else if (c != u'\n' && c < 0x2028) {
            *out++ = c;
            continue;
        }
        *out++ = grouped && ++line % linesPerBlock != 0 ? u'\u2028' : u'\n';
    }
    shown.truncate(out - begin);
    return shown;
}

// Compares the document's raw text, whose blocks end in paragraph
// separators, with text in the widget's form, without copying either.
bool sameWidgetText(const QString &raw, const QString &shown)
{
    if (raw.size() != shown.size())
        return false;
    const auto asLf = [](QChar c) { return isLineBreak(c) ? QChar(QLatin1Char('\n')) : c; };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (asLf(raw.at(i)) != asLf(shown.at(i)))
            return false;
    }
    return true;
}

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
    // Counted first, then written in place: a record runs to megabytes.
    const auto *const begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = begin + text.size();
    auto isBreak = [](char16_t c) { return c == u'\n' || c == u'\u2028' || c == u'\u2029'; };
    qsizetype breaks = 0;
    for (const char16_t *at = begin; at != end; ++at)
        breaks += isBreak(*at);
    if (breaks == 0)
        return text;
    QString own(text.size() + breaks, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(own.data());
    for (const char16_t *at = begin; at != end; ++at) {
        if (isBreak(*at)) {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = *at;
        }
    }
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

void TextBox::setText(const QString &text)
{
    if (m_singleLine) {
        if (m_singleLine->text() != text)
            m_singleLine->setText(text);
        return;
    }
    const QString shown = widgetText(text, text.count(QLatin1Char('\n')) >= fewestGroupedLines);
    if (sameWidgetText(m_multiLine->document()->toRawText(), shown))
        return;
    // One undoable edit, so a chair who cleared the record by mistake can
    // take it back with Ctrl+Z.
    QTextCursor cursor(m_multiLine->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    if (shown.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(shown);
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
