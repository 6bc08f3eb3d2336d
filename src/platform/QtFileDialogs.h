#pragma once

#include "platform/FileDialogs.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QStringList>

class QFileDialog;

namespace quorix {

// The file types of a prepared filter as (description, pattern) pairs. A
// description without a pattern is left out.
QList<QPair<QString, QString>> fileTypes(const QString &preparedFilter);

// The folder a dialog opens in: that of the initial file name when there is
// one, otherwise that of the file chosen last (the record just loaded or
// saved), otherwise the given documents folder. The initial directory the
// module hands over is the program's own path, often a folder the operator
// cannot write to.
QString dialogStartFolder(const FileDialogRequest &request, const QString &documentsFolder);

// Sets up a Qt file dialog for a request: the types shown by their
// descriptions alone, the first selected, no question before replacing a
// file, and in the open dialog any name accepted, also one that does not
// exist.
void configureFileDialog(QFileDialog &dialog, const FileDialogRequest &request, const QString &documentsFolder);

class QtFileDialogs final : public FileDialogs {
public:
    FileDialogResult show(QWidget *owner, const FileDialogRequest &request) override;
};

class QtTickCount final : public TickCount {
public:
    QtTickCount() { m_started.start(); }
    std::uint32_t tickCount() override { return std::uint32_t(m_started.elapsed()); }

private:
    QElapsedTimer m_started;
};

} // namespace quorix
