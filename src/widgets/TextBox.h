#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quorix {

// Reads and writes the text of one text box in the program's own form, with
// CR LF line breaks, while the widget shows Qt's own line breaks.
//
// changed() is the box's change event: it is emitted synchronously by every
// user edit and by every setText() or append() that alters the text, before
// the call returns. Setting the text it already holds emits nothing.
class TextBox : public QObject {
    Q_OBJECT

public:
    TextBox(QPlainTextEdit *edit, QObject *parent);
    TextBox(QLineEdit *edit, QObject *parent);

    QWidget *widget() const;

    QString text() const;
    void setText(const QString &text);
    // The text as the widget holds it, its line breaks in the widget's own
    // form, in pieces of about a megabyte; fromShownPieces() makes the
    // program's text of them, on any thread. Quick even for a long record:
    // pieces of that size reuse memory freed before, where one string of
    // the whole would take fresh pages from the system every time.
    QStringList shownPieces() const;
    static QString fromShownPieces(const QStringList &pieces);

    // Adds text at the end without touching the rest of the document, so the
    // cost follows the added text, not the record. The caret stays where it is.
    void append(const QString &text);

    bool isEmpty() const;
    // The whole text is exactly one line break.
    bool isLoneLineBreak() const;

    void moveCaretToEnd();

    // The program's CR LF text as the widget holds it, and back.
    static QString toWidgetText(const QString &text);
    static QString fromWidgetText(const QString &text);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_multiLine = nullptr;
    QLineEdit *m_singleLine = nullptr;
};

} // namespace quorix
