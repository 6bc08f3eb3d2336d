// Record files: loading and saving the speakers list and the record, and the
// save offered when the window closes.

#include "forms/Form1.h"

#include "platform/SnapshotPlace.h"
#include "record/RecordFile.h"
#include "storage/FileMessages.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSessionManager>

namespace quorix {

namespace {

const QString dialogFilter = QStringLiteral("文本文件（*.txt）|*.txt|所有文件（*.*）|*.*");
const QString dialogDefaultExt = QStringLiteral("txt");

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
    if (m_dialogModule.showOpenDialog(dialogOwner()))
        loadRecordFile(m_dialogModule.dialogFileName());
}

void Form1::openRecordFile(const QString &path)
{
    m_dialogModule.setChosenFile(QFileInfo(path).absoluteFilePath());
    loadRecordFile(m_dialogModule.dialogFileName());
}

void Form1::fileSaveAsClicked()
{
    if (m_dialogModule.showSaveDialog(dialogOwner()))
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

bool Form1::saveRecordFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString list = m_text1->text();
    const QString text = m_text4->text();
    // Made once: the quote check below reads these same bytes back.
    const QByteArray bytes = record::recordFileBytes(list, text);

    storage::SaveOptions options;
    // A file written in place is copied beside the recovery snapshots first.
    if (m_services.snapshots)
        options.copiesFolder = m_services.snapshots->folder();
    const storage::FileResult saved = storage::saveFile(path, bytes, options);
    if (!saved.ok()) {
        reportFileFailure(QStringLiteral("无法保存会议记录，文件："), path, storage::saveFailure(saved));
        return false;
    }

    recordChanged = 0;
    m_recordFile = path;
    recoveryRecordSaved(path);
    warnIfQuotesCutTheRecord(path, bytes, list, text);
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

    // Read whole and parsed before either text is touched, so a failure
    // leaves both as they were.
    QByteArray bytes;
    const storage::FileResult read = storage::readWhole(path, storage::largestRecordFile, &bytes);
    if (!read.ok()) {
        reportFileFailure(what, path, storage::readFailure(read) + unchanged);
        return false;
    }
    const record::RecordFileContent content = record::readRecordFile(bytes);
    // The texts are read: the file's megabytes need not stay beside them
    // while the boxes take them in.
    bytes = QByteArray();
    if (!content.complete()) {
        reportFileFailure(what, path, storage::contentFailure(content) + unchanged);
        return false;
    }
    // Each set marks the record changed only when it changes the text.
    m_text1->setText(content.speakersList);
    m_text4->setText(content.record);
    m_recordFile = path;
    recoveryRecordLoaded(path);
    // The chair goes on writing at the end of the record.
    m_text4->moveCaretToEnd();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(m_text4->widget())) {
        edit->ensureCursorVisible();
        // A long record goes in as blocks of many lines, and showing the
        // caret may stop short of the last of them.
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    }
    // A file that reads as two texts, one in each encoding, was read in the
    // likelier one; the chair is told which, so that wrong letters are seen
    // before the next save writes them for good.
    const QString encoding = record::describeEncodingChoice(content);
    if (content.suspect())
        reportFile(QStringLiteral("警告！"), QStringLiteral("已加载文件："), path,
            loadWarning(content) + (encoding.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + encoding));
    else if (!encoding.isEmpty())
        reportFile(QStringLiteral("警告！"), QStringLiteral("已加载文件："), path, encoding);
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
    endSpeechBeforeClosingSave();
    if (!m_dialogModule.showSaveDialog(dialogOwner()))
        return true;
    // A save that failed keeps the window open, so the record is never lost.
    return !saveRecordFile(m_dialogModule.dialogFileName());
}

} // namespace quorix
