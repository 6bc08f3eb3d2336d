#include "platform/QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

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

    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    configureFileDialog(dialog, request, documents);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return {};
    return {1, QDir::toNativeSeparators(chosen.first())};
}

} // namespace quorix
