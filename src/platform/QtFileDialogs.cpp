#include "platform/QtFileDialogs.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>

namespace quorix {

namespace {

// On this system "*.*" would match only names with a dot; on the system the
// filter was written for it means every file.
QString platformPattern(const QString &pattern)
{
    QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &part : parts) {
        part = part.trimmed();
        if (part == QStringLiteral("*.*"))
            part = QStringLiteral("*");
    }
    return parts.join(QLatin1Char(' '));
}

// Where the system's own dialog shows, Qt keeps the QFileDialog as a window
// that is never on the screen, and takes it for the modal window. As the
// system's dialog closes, the system gives the owner the keyboard, and Qt,
// seeing the owner still blocked, hands it on to that window, which is
// destroyed right after: under Wine nothing has the keyboard then, and
// typing goes nowhere. Taking no keyboard, that window leaves it with the
// owner; the owner is then made Qt's active window again, which Qt missed
// while the modal window blocked it (the menu's keys would not work).
class SystemDialogWatch : public QObject {
public:
    explicit SystemDialogWatch(QFileDialog &dialog)
        : QObject(&dialog)
        , m_dialog(dialog)
    {
        dialog.installEventFilter(this);
    }
    bool shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt keeps its own off the screen when the system's dialog shows.
        if (watched == &m_dialog && event->type() == QEvent::Show && m_dialog.testAttribute(Qt::WA_DontShowOnScreen)) {
            m_shown = true;
            if (QWindow *window = m_dialog.windowHandle())
                window->setFlag(Qt::WindowDoesNotAcceptFocus);
        }
        return false;
    }

private:
    QFileDialog &m_dialog;
    bool m_shown = false;
};

} // namespace

QList<QPair<QString, QString>> fileTypes(const QString &preparedFilter)
{
    QList<QPair<QString, QString>> types;
    const QStringList parts = preparedFilter.split(QChar(0));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts.at(i).isEmpty())
            break; // the empty string that closes the list
        if (parts.at(i + 1).isEmpty())
            break;
        types.append({parts.at(i), parts.at(i + 1)});
    }
    return types;
}

QString dialogStartFolder(const FileDialogRequest &request, const QString &documentsFolder)
{
    if (!request.initialFileName.isEmpty()) {
        const QString folder = QFileInfo(request.initialFileName).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    if (!request.lastFolder.isEmpty() && QFileInfo(request.lastFolder).isDir())
        return QFileInfo(request.lastFolder).absoluteFilePath();
    return documentsFolder;
}

void configureFileDialog(QFileDialog &dialog, const FileDialogRequest &request, const QString &documentsFolder)
{
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    dialog.setWindowTitle(request.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialog takes any name: loading one that does not exist then
    // reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The system's own dialog where it has one (Windows' open and save
    // dialogs, with the user's places and drives; the desktop's on Linux),
    // Qt's own elsewhere. Either shows the file types by their descriptions
    // alone, exactly as given; the patterns behind them stay out of sight.
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);

    QStringList filters;
    for (const auto &[description, pattern] : fileTypes(request.filter))
        filters.append(description + QStringLiteral(" (") + platformPattern(pattern) + QLatin1Char(')'));
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        // Index 0, like 1, is the first type.
        const int index = std::clamp(request.filterIndex - 1, 0, int(filters.size() - 1));
        dialog.selectNameFilter(filters.at(index));
    }
    // Qt would add the extension to any name without one, even to an
    // existing file chosen to be opened; the module adds it where it
    // belongs.
    if (save)
        dialog.setDefaultSuffix(request.defaultExtension);

    dialog.setDirectory(dialogStartFolder(request, documentsFolder));
    if (!request.initialFileName.isEmpty())
        dialog.selectFile(QFileInfo(request.initialFileName).fileName());
}

FileDialogResult QtFileDialogs::show(QWidget *owner, const FileDialogRequest &request)
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();

    QStringList chosen;
    bool systemDialog = false;
    {
        QFileDialog dialog(owner);
        dialog.setObjectName(QStringLiteral("fileDialog"));
        configureFileDialog(dialog, request, documents);
        const auto *watch = new SystemDialogWatch(dialog);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles();
        systemDialog = watch->shown();
    }
    // The window that takes no keyboard (the full display) hands it back by
    // itself.
    if (systemDialog && owner && !owner->window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        owner->window()->activateWindow();
    if (chosen.isEmpty())
        return {};
    return {1, QDir::toNativeSeparators(chosen.first())};
}

} // namespace quorix
