// Record files: loading and saving the speakers list and the record, and the
// save offered when the window closes.

#include "forms/Form1.h"

#include "platform/FileProblems.h"
#include "record/RecordFile.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSessionManager>

namespace quorix {

namespace {

const QString dialogFilter = QStringLiteral("文本文件（*.txt）|*.txt|所有文件（*.*）|*.*");
const QString dialogDefaultExt = QStringLiteral("txt");

// No record comes near this; a bigger file was chosen by mistake and would
// only fill the memory.
constexpr qint64 largestRecordFile = 256LL * 1024 * 1024;

QString withDetail(const QString &reason, const QString &detail)
{
    if (detail.isEmpty())
        return reason;
    return reason + QStringLiteral("\r\n（系统信息：") + detail + QStringLiteral("）");
}

} // namespace

void Form1::connectFileCommands()
{
    connect(fileOpen, &QAction::triggered, this, &Form1::fileOpenClicked);
    connect(fileSaveAs, &QAction::triggered, this, &Form1::fileSaveAsClicked);
    // Logging out or shutting down ends the program without closing its
    // window, so the offer to save is made here too.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (!recordChanged || !manager.allowsInteraction())
            return;
        const bool keepRunning = saveOnClosingCancels();
        manager.release();
        if (keepRunning)
            manager.cancel();
    });
}

void Form1::configureFileDialogs()
{
    m_dialogModule.setDialogFilter(dialogFilter);
    m_dialogModule.setDialogDefaultExt(dialogDefaultExt);
}

void Form1::fileOpenClicked()
{
    if (m_dialogModule.showOpenDialog(this))
        loadRecordFile(m_dialogModule.dialogFileName());
}

void Form1::fileSaveAsClicked()
{
    if (m_dialogModule.showSaveDialog(this))
        saveRecordFile(m_dialogModule.dialogFileName());
}

void Form1::reportFile(const QString &title, const QString &what, const QString &path, const QString &reason)
{
    m_services.messages->show(this,
        what + QStringLiteral("\r\n") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n\r\n") + reason, title,
        MessageStyle::Exclamation);
}

void Form1::reportFileFailure(const QString &what, const QString &path, const QString &reason)
{
    reportFile(QStringLiteral("错误！"), what, path, reason);
}

namespace {

// Why a file could not be written, in the chair's words, from the system's
// own error.
QString writeFailure(FileProblem problem, bool creating)
{
    switch (problem) {
    case FileProblem::NoPermission:
        return creating ? QStringLiteral("没有写入权限：不能在该文件夹中新建文件。")
                        : QStringLiteral("没有写入权限。");
    case FileProblem::DiskFull:
        return QStringLiteral("磁盘已满（或磁盘配额已用完）。");
    case FileProblem::FileTooLarge:
        return QStringLiteral("文件太大：超出了系统允许的文件大小上限。");
    case FileProblem::FolderMissing:
        return QStringLiteral("文件所在的文件夹不存在。");
    case FileProblem::ReadOnlyDisk:
        return QStringLiteral("文件所在的磁盘是只读的。");
    case FileProblem::InUse:
        return QStringLiteral("该文件正被其他程序使用。");
    case FileProblem::Other:
        break;
    }
    return QStringLiteral("写入时出错。");
}

// A write cut short by a full disk or a size limit is reported without a
// cause; the next write of the rest gives it. Succeeding then, the bytes
// are whole after all.
bool flushWhole(QFileDevice &file)
{
    return file.flush() || file.flush();
}

QString writeFailure(const QFileDevice &file, bool creating)
{
    return withDetail(writeFailure(fileProblem(file.errorString()), creating), file.errorString());
}

} // namespace

bool Form1::saveRecordFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString what = QStringLiteral("无法保存会议记录，文件：");
    const QString unchanged = QStringLiteral("\r\n会议记录还没有保存；原有的文件没有改动。");

    const QFileInfo target(path);
    if (target.isDir()) {
        reportFileFailure(what, path, QStringLiteral("这是一个文件夹，不是文件。") + unchanged);
        return false;
    }
    // A pipe or a device would block the window or never end.
    if (target.exists() && !target.isFile()) {
        reportFileFailure(what, path, QStringLiteral("这不是普通的文件。") + unchanged);
        return false;
    }
    if (!QFileInfo(target.absolutePath()).isDir()) {
        reportFileFailure(what, path, QStringLiteral("文件所在的文件夹不存在。") + unchanged);
        return false;
    }
    // Writing through a temporary file would replace a read-only or locked
    // file regardless of its protection, so the file itself must take a
    // write. Opened to append, it is left as it is.
    const bool exists = target.exists();
    if (exists) {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            const FileProblem problem = fileProblem(probe.errorString());
            const QString reason = problem == FileProblem::NoPermission
                ? QStringLiteral("该文件是只读的（没有写入权限）。")
                : writeFailure(problem, false);
            reportFileFailure(what, path, withDetail(reason, probe.errorString()) + unchanged);
            return false;
        }
    }

    const QString list = m_text1->text();
    const QString text = m_text4->text();
    // Made once: the quote check below reads these same bytes back.
    const QByteArray bytes = record::recordFileBytes(list, text);

    // The old file stays whole until the new one is completely on disk. A
    // folder that allows no new file (no write permission), or no
    // replacing of this one (someone else's file in a shared folder), gets
    // the file written in place instead.
    bool inPlace = false;
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            if (fileProblem(file.errorString()) != FileProblem::NoPermission) {
                reportFileFailure(what, path, writeFailure(file, !exists) + unchanged);
                return false;
            }
            inPlace = true;
        } else {
            if (!record::writeRecordFile(file, bytes) || !flushWhole(file)) {
                const QString reason = writeFailure(file, false);
                file.cancelWriting();
                reportFileFailure(what, path, reason + unchanged);
                return false;
            }
            if (!file.commit()) {
                if (file.error() != QFileDevice::RenameError ||
                    fileProblem(file.errorString()) != FileProblem::NoPermission) {
                    reportFileFailure(what, path, writeFailure(file, false) + unchanged);
                    return false;
                }
                inPlace = true;
            }
        }
    }
    if (inPlace && !saveInPlace(path, bytes, exists))
        return false;

    recordChanged = 0;
    recoveryRecordSaved(path);
    warnIfQuotesCutTheRecord(path, bytes, list, text);
    return true;
}

bool Form1::saveInPlace(const QString &path, const QByteArray &bytes, bool existed)
{
    const QString what = QStringLiteral("无法保存会议记录，文件：");
    const QString notSaved = QStringLiteral("\r\n会议记录还没有保存。");
    // An existing file is emptied first, so nothing of its old content
    // remains.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reportFileFailure(what, path,
            writeFailure(file, !existed) + notSaved + (existed ? QStringLiteral("原有的文件没有改动。") : QString()));
        return false;
    }
    if (!record::writeRecordFile(file, bytes) || !flushWhole(file)) {
        const QString reason = writeFailure(file, false);
        file.close();
        reportFileFailure(what, path,
            reason + notSaved +
                QStringLiteral("该文件夹不允许先写入临时文件，文件是在原处改写的，"
                               "文件现在不完整。请换一个位置保存。"));
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        reportFileFailure(what, path,
            writeFailure(file, false) + notSaved + QStringLiteral("文件是在原处改写的，可能不完整。请换一个位置保存。"));
        return false;
    }
    return true;
}

void Form1::warnIfQuotesCutTheRecord(
    const QString &path, const QByteArray &bytes, const QString &list, const QString &text)
{
    // The file escapes nothing, so some texts with ASCII double quotes do
    // not read back whole. The file is written as it must be; the chair is
    // told while the texts are still on screen.
    if (!list.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('"')))
        return;
    const record::RecordFileContent back = record::readRecordFile(bytes);
    if (back.complete() && back.speakersList == list && back.record == text)
        return;
    reportFile(QStringLiteral("警告！"), QStringLiteral("会议记录已保存到："), path,
        QStringLiteral("发言名单或会议记录中有英文双引号（\"）。记录文件不转义双引号，"
                       "再次加载这个文件时，双引号之后的内容不能完整读回。"
                       "请把英文双引号改成中文引号（“”）后再保存一次。"));
}

namespace {

QString loadWarning(const record::RecordFileContent &content)
{
    return record::describeFindings(content).join(QStringLiteral("\r\n")) +
        QStringLiteral("\r\n\r\n发言名单或会议记录可能不完整。请不要用它覆盖原来的文件。");
}

} // namespace

bool Form1::loadRecordFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString what = QStringLiteral("无法加载会议记录，文件：");
    const QString unchanged = QStringLiteral("\r\n发言名单和会议记录都没有改动。");

    const QFileInfo source(path);
    if (source.isDir()) {
        reportFileFailure(what, path, QStringLiteral("这是一个文件夹，不是文件。") + unchanged);
        return false;
    }
    if (!source.exists()) {
        reportFileFailure(what, path, QStringLiteral("文件不存在。") + unchanged);
        return false;
    }
    // A pipe or a device would block the window or never end.
    if (!source.isFile()) {
        reportFileFailure(what, path, QStringLiteral("这不是普通的文件。") + unchanged);
        return false;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const FileProblem problem = fileProblem(file.errorString());
        const QString reason = problem == FileProblem::NoPermission ? QStringLiteral("无法打开文件：没有读取权限。")
            : problem == FileProblem::InUse ? QStringLiteral("无法打开文件：该文件正被其他程序使用。")
                                            : QStringLiteral("无法打开文件。");
        reportFileFailure(what, path, withDetail(reason, file.errorString()) + unchanged);
        return false;
    }
    if (file.size() > largestRecordFile) {
        reportFileFailure(what, path, QStringLiteral("文件太大（超过 256 MB），不是会议记录文件。") + unchanged);
        return false;
    }
    // Read whole and parsed before either text is touched, so a failure
    // leaves both as they were.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reportFileFailure(what, path, withDetail(QStringLiteral("读取时出错。"), file.errorString()) + unchanged);
        return false;
    }
    file.close();

    const record::RecordFileContent content = record::readRecordFile(bytes);
    if (!content.complete()) {
        const QString reason = content.fieldsRead == 0 ? QStringLiteral("文件是空的，其中没有发言名单和会议记录。")
            : content.unclosedQuote
            ? QStringLiteral("发言名单缺少结束的英文双引号（\"）：文件在发言名单中间就结束了，"
                             "可能没有保存完整或被截断，其中没有会议记录。")
            : QStringLiteral("文件在发言名单之后就结束了，其中没有会议记录。");
        reportFileFailure(what, path, reason + unchanged);
        return false;
    }
    // Each set marks the record changed only when it changes the text.
    m_text1->setText(content.speakersList);
    m_text4->setText(content.record);
    recoveryRecordLoaded(path);
    // The chair goes on writing at the end of the record.
    m_text4->moveCaretToEnd();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(m_text4->widget())) {
        edit->ensureCursorVisible();
        // A long record goes in as blocks of many lines, and showing the
        // caret may stop short of the last of them.
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    }
    if (content.suspect())
        reportFile(QStringLiteral("警告！"), QStringLiteral("已加载文件："), path, loadWarning(content));
    return true;
}

bool Form1::saveOnClosingCancels()
{
    // A second close while the question or the save dialog is open (from
    // the tray menu, say) waits for the first to be answered.
    if (m_closingCheckRunning)
        return true;
    if (!recordChanged)
        return false;

    m_closingCheckRunning = true;
    const auto done = qScopeGuard([this] { m_closingCheckRunning = false; });
    const int answer = m_services.messages->show(this, QStringLiteral("会议记录已经更改。是否保存？"), QString(),
        MessageStyle::Information + MessageStyle::YesNoCancel);
    if (answer == MessageAnswer::Cancel)
        return true;
    if (answer == MessageAnswer::No)
        return false;
    if (!m_dialogModule.showSaveDialog(this))
        return true;
    // A save that failed keeps the window open, so the record is never lost.
    return !saveRecordFile(m_dialogModule.dialogFileName());
}

} // namespace quorix
