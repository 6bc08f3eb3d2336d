// The meeting record, the speakers list and the input box of the main window.

#include "forms/Form1.h"

#include "common/Clock.h"
#include "common/Numbers.h"
#include "widgets/TextBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace quorix {

void Form1::submit()
{
    const QString input = m_text5->text();
    if (record::isBlankInput(input)) {
        m_services.messages->show(
            this, QStringLiteral("记录内容不能为空！"), QStringLiteral("错误！"), MessageStyle::Exclamation);
        return;
    }
    submitEntry(input);
    m_text5->setText(QString());
    // The entry is in the record now; the input box starts afresh, so Ctrl+Z
    // cannot bring a submitted entry back for a second submit.
    Text5->document()->clearUndoRedoStacks();
}

void Form1::submitEntry(const QString &text)
{
    m_text4->append(record::entry(m_services.clock->now(), text));
    m_text4->moveCaretToEnd();
}

void Form1::appendToRecord(const QString &text)
{
    m_text4->append(text);
}

void Form1::insertTemplate(record::Template kind)
{
    appendToRecord(record::entry(m_services.clock->now(), record::templateContent(kind)));
}

void Form1::markRecordChanged()
{
    recordChanged = -1;
}

void Form1::input5Changed()
{
    // The Enter that submitted an entry leaves its own line break in the
    // emptied box; so does Ctrl+Enter in an empty box. Neither is content.
    if (m_text5->isLoneLineBreak()) {
        m_text5->setText(QString());
        // Undo would only bring the line break back for this rule to take
        // it again, in the middle of the undo.
        Text5->document()->clearUndoRedoStacks();
    }
}

bool Form1::handleInputKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter submits; Ctrl+Enter only breaks the line. Either way the box
    // then takes the line break at its caret, as a text box does with Enter.
    if (!event->modifiers().testFlag(Qt::ControlModifier))
        submit();
    // In an empty box the line break would be alone, and taken away again.
    if (m_text5->isEmpty())
        return true;
    QTextCursor caret = Text5->textCursor();
    caret.insertText(QStringLiteral("\n"));
    Text5->setTextCursor(caret);
    return true;
}

void Form1::textSizeChosen(QComboBox *list, QPlainTextEdit *edit)
{
    const double points = textValue(list->currentText());
    if (points <= 0)
        return;
    QFont font = edit->font();
    font.setPointSizeF(points);
    edit->setFont(font);
}

void Form1::toggleListSizeChooser()
{
    const bool bordered = Label4->frameShape() == QFrame::NoFrame;
    Label4->setFrameShape(bordered ? QFrame::Box : QFrame::NoFrame);
    Combo1->setVisible(bordered);
}

} // namespace quorix
