#pragma once

#include "platform/FileDialogs.h"
#include "platform/Services.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace quorix {

// The file dialog module: shows the open-file and save-file dialogs for the
// main window and remembers the path chosen last. One lives for the whole
// run; its state is never saved.
class ModuleAddIn2 {
public:
    explicit ModuleAddIn2(const Services &services);
    ModuleAddIn2(FileDialogs *dialogs, TickCount *ticks);

    // Reading never runs the initialisation; writing runs it first.
    QString dialogFileName() const { return m_fileName; }
    void setDialogFileName(const QString &fileName);
    QString dialogFilter() const { return m_filter; }
    void setDialogFilter(const QString &filter);
    // The record file chosen last in either dialog, also after a later
    // dialog was cancelled; empty before the first choice.
    QString lastChosenPath() const { return m_lastChosen; }
    void setDialogDefaultExt(const QString &extension);
    // A file chosen without a dialog (a record named on the command line):
    // as after an open dialog that chose it.
    void setChosenFile(const QString &path);

    // True (-1) when a file was chosen; its path is then in dialogFileName.
    std::int16_t showOpenDialog(QWidget *owner);
    std::int16_t showSaveDialog(QWidget *owner);

    bool initialised() const { return m_initialised != 0; }

    // "|" between descriptions and patterns becomes a NUL, and two NULs
    // close the list; an empty filter offers all files.
    static QString prepareFilter(const QString &filter);
    // The default extension added to a file name that has none.
    static QString withDefaultExtension(const QString &path, const QString &extension);

    static inline const QString openTitle = QStringLiteral("打开文件");
    static inline const QString saveTitle = QStringLiteral("保存文件");

private:
    void initialise();
    std::int16_t showDialog(QWidget *owner, FileDialogRequest::Kind kind);

    FileDialogs *m_dialogs = nullptr;
    TickCount *m_ticks = nullptr;

    QString m_fileName;
    QString m_filter;
    QString m_defaultExt;
    // The file chosen last, kept past a cancelled dialog (which empties
    // dialogFileName): the dialogs open next in its folder.
    QString m_lastChosen;
    std::int16_t m_initialised = 0;
};

} // namespace quorix
