// The minutes for the secretariat: the record exported as a PDF file, and
// printed through Qt's print preview.

#include "forms/Form1.h"

#include "minutes/Minutes.h"
#include "minutes/MinutesExport.h"
#include "minutes/MinutesPrint.h"
#include "platform/FileDialogs.h"
#include "storage/FileMessages.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace quorix {

namespace {

const QString pdfFilter = QStringLiteral("PDF 文件（*.pdf）|*.pdf");
const QString pdfExtension = QStringLiteral("pdf");

// A long record takes seconds: the operator sees how far it is and may stop
// it. A short one is done before the dialog would show.
class MinutesProgressDialog {
public:
    MinutesProgressDialog(QWidget *owner, const QString &label, ProgressWatch *watch)
        : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, steps, owner))
        , m_watch(watch)
    {
        m_dialog->setObjectName(QStringLiteral("minutesProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Quorix"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(400);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setValue(0);
    }

    MinutesProgress progress()
    {
        return [this](qint64 done, qint64 total) {
            if (m_watch)
                m_watch->step(*m_dialog, done, total);
            // Moving the bar runs the event loop, which would take longer
            // than the minutes themselves if done at every step.
            if (total > 0 && (done == total || !m_shown.isValid() || m_shown.hasExpired(40))) {
                m_dialog->setValue(int(done * steps / total));
                m_shown.start();
            }
            return !m_dialog->wasCanceled();
        };
    }

private:
    static constexpr int steps = 1000;
    std::unique_ptr<QProgressDialog> m_dialog;
    ProgressWatch *m_watch;
    QElapsedTimer m_shown;
};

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
    request.initialDirectory = m_dialogModule.dialogInitialDir();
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
    QPrinter printer(QPrinter::HighResolution);
    setUpMinutesPrinter(printer);
    const QList<MinutesBlock> blocks = minutesBlocks(m_text1->text(), m_text4->text());

    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("printPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &blocks, &preview](QPrinter *target) {
        // Over the preview, which is modal itself.
        MinutesProgressDialog progress(&preview, QStringLiteral("正在排版……"), m_services.progress);
        const MinutesResult painted = paintMinutes(*target, blocks, progress.progress());
        // Stopped half-way, the preview would show some pages of many.
        if (painted.cancelled)
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
        else if (!painted.done)
            m_services.messages->show(&preview, QStringLiteral("无法打印会议记录：打印机没有准备好。"),
                QStringLiteral("错误！"), MessageStyle::Exclamation);
    });
    preview.exec();
}

} // namespace quorix
