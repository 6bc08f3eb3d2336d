#include "platform/ModuleAddIn2.h"

#include <QFileInfo>

#include <algorithm>

namespace quorix {

namespace {

// A dialog that closes sooner than this did not really show; it is shown
// once more without an initial file name.
constexpr std::uint32_t tooQuickMs = 20;

bool isExistingFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

ModuleAddIn2::ModuleAddIn2(const Services &services)
    : ModuleAddIn2(services.fileDialogs, services.tickCount)
{
}

ModuleAddIn2::ModuleAddIn2(FileDialogs *dialogs, TickCount *ticks)
    : m_dialogs(dialogs)
    , m_ticks(ticks)
{
}

void ModuleAddIn2::initialise()
{
    if (m_initialised)
        return;
    // No initial directory: the dialogs start in the folder of the file
    // chosen last, else in the user's documents (QtFileDialogs).
    m_defaultExt.clear();
    m_initialised = -1;
}

void ModuleAddIn2::setDialogFileName(const QString &fileName)
{
    initialise();
    m_fileName = fileName;
}

void ModuleAddIn2::setChosenFile(const QString &path)
{
    initialise();
    m_fileName = path;
    m_lastChosen = path;
}

void ModuleAddIn2::setDialogFilter(const QString &filter)
{
    initialise();
    m_filter = filter;
}

void ModuleAddIn2::setDialogDefaultExt(const QString &extension)
{
    initialise();
    m_defaultExt = extension;
}

QString ModuleAddIn2::prepareFilter(const QString &filter)
{
    QString prepared = filter.isEmpty() ? QStringLiteral("所有文件(*.*)|*.*") : filter;
    prepared.replace(QLatin1Char('|'), QChar(0));
    prepared += QChar(0);
    prepared += QChar(0);
    return prepared;
}

QString ModuleAddIn2::withDefaultExtension(const QString &path, const QString &extension)
{
    if (path.isEmpty() || extension.isEmpty())
        return path;
    const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    if (nameStart >= path.size() || path.indexOf(QLatin1Char('.'), nameStart) >= 0)
        return path;
    return path + QLatin1Char('.') + extension;
}

std::int16_t ModuleAddIn2::showOpenDialog(QWidget *owner)
{
    return showDialog(owner, FileDialogRequest::Kind::Open);
}

std::int16_t ModuleAddIn2::showSaveDialog(QWidget *owner)
{
    return showDialog(owner, FileDialogRequest::Kind::Save);
}

std::int16_t ModuleAddIn2::showDialog(QWidget *owner, FileDialogRequest::Kind kind)
{
    initialise();

    FileDialogRequest request;
    request.kind = kind;
    request.title = kind == FileDialogRequest::Kind::Open ? openTitle : saveTitle;
    request.filter = prepareFilter(m_filter);
    request.filterIndex = 0;
    request.defaultExtension = m_defaultExt;
    // The save dialog offers the path chosen last; the open dialog starts
    // with no name. Our dialogs have no length limit, so a long remembered
    // path is offered like any other.
    if (kind == FileDialogRequest::Kind::Save)
        request.initialFileName = m_fileName;
    if (!m_lastChosen.isEmpty())
        request.lastFolder = QFileInfo(m_lastChosen).absolutePath();

    FileDialogResult answer;
    if (m_dialogs) {
        const std::uint32_t before = m_ticks ? m_ticks->tickCount() : 0;
        answer = m_dialogs->show(owner, request);
        const std::uint32_t after = m_ticks ? m_ticks->tickCount() : tooQuickMs;
        // Unsigned arithmetic: the difference is taken modulo 2^32.
        if (std::uint32_t(after - before) < tooQuickMs) {
            request.initialFileName.clear();
            answer = m_dialogs->show(owner, request);
        }
    }

    if (answer.result == 1) {
        // A file chosen in the open dialog that exists opens as it is, also
        // without an extension ("README" in the all-files view, "notes"
        // beside "notes.txt"); the default extension is for a name typed
        // without one that names no file. The save dialog always adds it.
        const bool existing = kind == FileDialogRequest::Kind::Open && isExistingFile(answer.fileName);
        const QString path = existing ? answer.fileName : withDefaultExtension(answer.fileName, m_defaultExt);
        if (kind == FileDialogRequest::Kind::Save || !path.isEmpty()) {
            m_fileName = path;
            if (!path.isEmpty())
                m_lastChosen = path;
            return -1;
        }
    }
    m_fileName.clear();
    return 0;
}

} // namespace quorix
