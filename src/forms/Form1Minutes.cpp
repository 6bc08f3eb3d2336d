// The minutes for the secretariat: the record exported as a PDF file, and
// printed through a print preview that draws the pages as they are looked at.

#include "forms/Form1.h"

#include "forms/MinutesPreviewWindow.h"
#include "forms/MinutesProgressDialog.h"

#include "minutes/Minutes.h"
#include "minutes/MinutesExport.h"
#include "minutes/MinutesPrint.h"
#include "platform/FileDialogs.h"
#include "platform/ProcessSetup.h"
#include "storage/FileMessages.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>

#include <memory>

namespace quorix {

namespace {

const QString pdfFilter = QStringLiteral("PDF 文件（*.pdf）|*.pdf");
const QString pdfExtension = QStringLiteral("pdf");

} // namespace

void Form1::createMinutesCommands()
{
    // After the file menu's own items, before its separator and 退出程序.
    fileExportPdf = new QAction(QStringLiteral("导出PDF(&E)..."), this);
    fileExportPdf->setObjectName(QStringLiteral("fileExportPdf"));
    filePrint = new QAction(QStringLiteral("打印(&P)..."), this);
    filePrint->setObjectName(QStringLiteral("filePrint"));
    const QKeySequence printKeys(Qt::CTRL | Qt::Key_P);
    filePrint->setShortcut(printKeys);
    m_menuShortcuts.append(printKeys);
    file->insertAction(l2, fileExportPdf);
    file->insertAction(l2, filePrint);

    connect(fileExportPdf, &QAction::triggered, this, &Form1::fileExportPdfClicked);
    connect(filePrint, &QAction::triggered, this, &Form1::filePrintClicked);
}

void Form1::fileExportPdfClicked()
{
    if (!m_services.fileDialogs)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("导出PDF");
    request.filter = ModuleAddIn2::prepareFilter(pdfFilter);
    request.defaultExtension = pdfExtension;
    // Named after the record now loaded or last saved, in its folder, where
    // the secretariat's files already are; else the last PDF again, or one
    // named after the last file chosen.
    const auto pdfBeside = [](const QString &record) {
        const QFileInfo recordFile(record);
        return recordFile.absoluteDir().filePath(recordFile.completeBaseName() + QLatin1Char('.') + pdfExtension);
    };
    if (!m_recordFile.isEmpty())
        request.initialFileName = pdfBeside(m_recordFile);
    else if (!m_lastPdfPath.isEmpty())
        request.initialFileName = m_lastPdfPath;
    else if (const QString lastChosen = m_dialogModule.lastChosenPath(); !lastChosen.isEmpty())
        request.initialFileName = pdfBeside(lastChosen);
    const FileDialogResult answer = m_services.fileDialogs->show(dialogOwner(), request);
    if (answer.result != 1 || answer.fileName.isEmpty())
        return;
    const QString path = ModuleAddIn2::withDefaultExtension(answer.fileName, pdfExtension);
    // The record dialogs replace without a question; the minutes of another
    // day must not. A file that is no PDF is refused by the export itself.
    if (QFileInfo(path).isFile() && storage::notAPdf(path).isEmpty()) {
        const int replace = m_services.messages->show(this,
            QStringLiteral("文件已存在：\r\n") + QDir::toNativeSeparators(path) +
                QStringLiteral("\r\n\r\n要用导出的会议纪要替换它吗？"),
            QStringLiteral("导出PDF"), MessageStyle::Question + MessageStyle::YesNo);
        if (replace != MessageAnswer::Yes)
            return;
    }
    m_lastPdfPath = path;
    exportMinutes(path);
}

bool Form1::exportMinutes(const QString &path)
{
    MinutesProgressDialog progress(this, QStringLiteral("正在导出 PDF……"), m_services.progress);
    const MinutesExport written =
        exportMinutesPdf(path, m_text1->text(), m_text4->text(), progress.progress(), m_dialogModule.lastChosenPath());
    if (written.outcome == MinutesExport::Outcome::Failed)
        reportFileFailure(QStringLiteral("无法导出 PDF，文件："), path,
            written.reason + QStringLiteral("\r\nPDF 文件没有写出；原有的同名文件没有改动。"));
    return written.outcome == MinutesExport::Outcome::Written;
}

void Form1::filePrintClicked()
{
    // The printer's own page size with the PDF's margins; the texts as they
    // stand now.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setUpMinutesPrinter(*printer);
    QList<MinutesBlock> blocks = minutesBlocks(m_text1->text(), m_text4->text());

    // Counted once here; the preview draws each page as it comes into view.
    MinutesPreview preview;
    MinutesResult counted;
    {
        MinutesProgressDialog progress(this, QStringLiteral("正在排版……"), m_services.progress);
        counted = preview.count(*printer, printer->pageLayout(), blocks, progress.progress());
    }
    if (counted.cancelled)
        return;
    if (!counted.done) {
        m_services.messages->show(this, QStringLiteral("无法打印会议记录：打印机没有准备好。"),
            QStringLiteral("错误！"), MessageStyle::Exclamation);
        return;
    }
    // Modal to this window; gone with its pages once closed.
    auto *window =
        new MinutesPreviewWindow(this, m_services, std::move(printer), std::move(blocks), std::move(preview));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The memory of its pages and its count goes back to the system.
    connect(window, &QObject::destroyed, this, [] { returnFreedMemory(); });
    window->setWindowModality(Qt::WindowModal);
    window->show();
}

} // namespace quorix
