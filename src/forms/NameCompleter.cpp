#include "forms/NameCompleter.h"

#include "record/RecordEntry.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace quorix {

namespace {

// A long text set whole keeps several lines in one block, parted by this.
constexpr QChar lineSeparator = QChar::LineSeparator;

} // namespace

NameCompleter::NameCompleter(QPlainTextEdit *edit, std::function<QStringList()> names, QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_names(std::move(names))
    , m_model(new QStringListModel(this))
    , m_popup(new QListView(edit->window()))
{
    m_popup->setObjectName(QStringLiteral("nameCompletions"));
    m_popup->setAccessibleName(QStringLiteral("代表团名称补全"));
    // The box keeps the focus: the list only shows, the box's keys choose.
    m_popup->setFocusPolicy(Qt::NoFocus);
    m_popup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_popup->setSelectionMode(QAbstractItemView::SingleSelection);
    m_popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_popup->setUniformItemSizes(true);
    m_popup->setModel(m_model);
    m_popup->hide();
    connect(m_popup.data(), &QAbstractItemView::clicked, this, &NameCompleter::accept);

    m_edit->installEventFilter(this);
    connect(m_edit->document(), &QTextDocument::contentsChange, this, &NameCompleter::contentsChanged);
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // The caret went elsewhere (a click, an arrow key): what the list
        // offered no longer fits.
        if (!m_typing && !m_accepting)
            hide();
    });
}

NameCompleter::~NameCompleter()
{
    delete m_popup;
}

bool NameCompleter::isShown() const
{
    return m_popup && !m_popup->isHidden();
}

QStringList NameCompleter::offered() const
{
    return isShown() ? m_model->stringList() : QStringList();
}

bool NameCompleter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (isShown() && modifiers == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_Up:
                moveChoice(-1);
                return true;
            case Qt::Key_Down:
                moveChoice(1);
                return true;
            case Qt::Key_PageUp:
                moveChoice(-rowsShown);
                return true;
            case Qt::Key_PageDown:
                moveChoice(rowsShown);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
                accept(m_popup->currentIndex());
                return true;
            case Qt::Key_Escape:
                hide();
                return true;
            default:
                break;
            }
        }
        // Letters, Backspace and Delete are typing; Ctrl+Z and the like
        // are not, so an undone completion offers nothing again.
        const bool editingKey = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        typing(!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            (editingKey || !key->text().isEmpty()));
        break;
    }
    case QEvent::InputMethod:
        // Chinese names come through the input method, committed whole.
        typing(!static_cast<QInputMethodEvent *>(event)->commitString().isEmpty());
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
        typing(false);
        break;
    case QEvent::FocusOut:
        typing(false);
        hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void NameCompleter::typing(bool typing)
{
    // The box handles the key (asking the input method, repainting) before
    // the loop runs again; what changes the text later is not this key.
    if (typing && !m_typing)
        QMetaObject::invokeMethod(
            this, [this] { m_typing = false; }, Qt::QueuedConnection);
    m_typing = typing;
}

void NameCompleter::contentsChanged(int, int removed, int added)
{
    if (m_accepting || (removed == 0 && added == 0))
        return;
    // The program's own changes (a load, next speaker taking a line)
    // offer nothing.
    if (!m_typing) {
        hide();
        return;
    }
    update();
}

bool NameCompleter::typedOnLine(QString *typed, int *lineStart) const
{
    const QTextCursor caret = m_edit->textCursor();
    if (caret.hasSelection())
        return false;
    const QTextBlock block = caret.block();
    const QString text = block.text();
    const int at = caret.positionInBlock();
    const int start = int(text.lastIndexOf(lineSeparator, at - 1)) + 1;
    qsizetype end = text.indexOf(lineSeparator, at);
    if (end < 0)
        end = text.size();
    // Only at the end of what the line holds: a name is not completed from
    // its middle.
    if (!text.mid(at, end - at).trimmed().isEmpty())
        return false;
    const QString line = text.mid(start, end - start);
    if (block.position() + start == 0 && line.startsWith(record::speakersListPlaceholder))
        return false;
    *typed = text.mid(start, at - start);
    *lineStart = block.position() + start;
    return true;
}

void NameCompleter::update()
{
    QString typed;
    int lineStart = 0;
    if (!typedOnLine(&typed, &lineStart)) {
        hide();
        return;
    }
    m_completion.setNames(m_names());
    const QStringList names = m_completion.completing(typed);
    if (names.isEmpty()) {
        hide();
        return;
    }
    m_model->setStringList(names);
    m_popup->setCurrentIndex(m_model->index(0));
    place();
    m_popup->show();
    m_popup->raise();
}

void NameCompleter::hide()
{
    if (isShown())
        m_popup->hide();
}

void NameCompleter::moveChoice(int rows)
{
    const int count = m_model->rowCount();
    const int row = std::clamp(m_popup->currentIndex().row() + rows, 0, count - 1);
    m_popup->setCurrentIndex(m_model->index(row));
}

void NameCompleter::accept(const QModelIndex &index)
{
    QString typed;
    int lineStart = 0;
    const bool fits = index.isValid() && typedOnLine(&typed, &lineStart);
    hide();
    if (!fits)
        return;
    const QString name = index.data().toString();
    QTextCursor cursor = m_edit->textCursor();
    const int caret = cursor.position();
    m_accepting = true;
    // One edit block: Ctrl+Z brings back what was typed, in one step.
    cursor.beginEditBlock();
    cursor.setPosition(lineStart);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    cursor.insertText(name);
    cursor.endEditBlock();
    m_edit->setTextCursor(cursor);
    m_accepting = false;
}

void NameCompleter::place()
{
    QWidget *window = m_popup->parentWidget();
    m_popup->setFont(m_edit->font());
    const int rows = std::min(m_model->rowCount(), rowsShown);
    const int frame = 2 * m_popup->frameWidth();
    const int rowHeight = std::max(1, m_popup->sizeHintForRow(0));
    const int scrollBar = m_model->rowCount() > rowsShown ? m_popup->verticalScrollBar()->sizeHint().width() : 0;
    const int width = std::max(m_edit->width(), m_popup->sizeHintForColumn(0) + frame + scrollBar + 8);
    const int height = rows * rowHeight + frame;
    const QRect caret = m_edit->cursorRect();
    const QPoint below = m_edit->viewport()->mapTo(window, QPoint(0, caret.bottom() + 1));
    const QPoint above = m_edit->viewport()->mapTo(window, QPoint(0, caret.top()));
    const int left = std::clamp(m_edit->mapTo(window, QPoint(0, 0)).x(), 0, std::max(0, window->width() - width));
    // Under the line where there is room, else above it.
    const int top = below.y() + height <= window->height() || above.y() < height ? below.y() : above.y() - height;
    m_popup->setGeometry(left, top, width, height);
}

} // namespace quorix
