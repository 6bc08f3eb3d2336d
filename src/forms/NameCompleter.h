#pragma once

#include "committee/NameCompletion.h"

#include <QListView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QPlainTextEdit;
class QStringListModel;
class QModelIndex;

namespace quorix {

// Completes a name typed on a line of a list box from the names `names`
// gives (the roster's): as the chair types, a list of the names that fit
// what stands before the caret on that line shows under it. Enter or Tab
// takes the chosen one (the first until the arrow keys choose another), a
// click takes the one clicked: it replaces what was typed on that line, as
// one edit that Ctrl+Z takes back. Esc, or typing on, leaves the text as
// typed. The box's text changes only then; other lines, and the speakers
// list's placeholder line, never.
//
// The list is a child of the box's window, not a popup of its own: a popup
// takes the keyboard, and the window's menu keys (F9, Ctrl+S) would not
// reach it while the list shows. The box keeps the focus throughout.
class NameCompleter final : public QObject {
    Q_OBJECT

public:
    NameCompleter(QPlainTextEdit *edit, std::function<QStringList()> names, QObject *parent = nullptr);
    ~NameCompleter() override;

    static constexpr int rowsShown = 8;

    // The names offered now; empty while the list is hidden.
    QStringList offered() const;
    QStringListModel *model() const { return m_model; }
    QListView *popup() const { return m_popup; }
    bool isShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typing(bool typing);
    void contentsChanged(int position, int removed, int added);
    void update();
    void hide();
    void accept(const QModelIndex &index);
    void place();
    void moveChoice(int rows);
    // What stands before the caret on its line, and the line's start; false
    // where nothing may be completed (the placeholder's line, a selection).
    bool typedOnLine(QString *typed, int *lineStart) const;

    QPlainTextEdit *m_edit;
    std::function<QStringList()> m_names;
    committee::NameCompletion m_completion;
    QStringListModel *m_model;
    QPointer<QListView> m_popup;
    // The box is handling a key or a committed input the chair typed: a
    // change of its text now is typing, not the program's.
    bool m_typing = false;
    // Set while the list puts a name in, so that the change is no typing.
    bool m_accepting = false;
};

} // namespace quorix
