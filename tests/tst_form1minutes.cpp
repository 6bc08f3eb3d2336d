// 导出PDF and 打印 in the main window's file menu (tst_form1 checks where
// they stand): Ctrl+P, what the export asks of the file dialog, what it
// writes, its failures, and the progress dialog of a long export; the print
// preview and what it prints.

#include "FileBytes.h"
#include "Form1Fixture.h"
#include "PopplerTools.h"

#include "forms/Form1.h"
#include "forms/MinutesPreviewWindow.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quorix;

namespace {

// The string is a label and its pattern, each ended by a null character, with one more null to
// close the list. QString keeps embedded nulls and counts them when comparing, so
// exportAsksForAPdfName checks the terminators as well as the visible text.
const QString pdfFilter =
    QStringLiteral("PDF 文件（*.pdf）") + QChar(0) + QStringLiteral("*.pdf") + QChar(0) + QChar(0);

// Builds the text of a record with the given number of entries, each padded with `length` copies
// of one character, so that a test can choose how many pages the layout needs. A count of 0 gives
// the heading alone.
QString entries(int count, int length = 40)
{
    QString record = QStringLiteral("<会议记录>\r\n");
    // The index becomes minutes and seconds: entry 125 is stamped 14:02:05. The minutes wrap after
    // 3600 entries, so entry 3600 is stamped 14:00:00 again, and only the number in the entry's
    // text stays unique.
    for (int i = 0; i < count; ++i)
        record += QStringLiteral("\r\n\r\n03-05-2014  14:%1:%2\r\n")
                      .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 60, 2, 10, QLatin1Char('0')) +
            QStringLiteral("第%1位代表发言").arg(i) + QString(length, QChar(u'议'));
    return record;
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so every row starts with a new form, new
// fakes' answers to script and an empty folder. QObject has to stay the first base class, because
// moc requires it.
class TestForm1Minutes : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ctrlPReachesPrintFromTheTextBoxes_data();
    void ctrlPReachesPrintFromTheTextBoxes();
    void exportAsksForAPdfName_data();
    void exportAsksForAPdfName();
    void exportWritesTheTextsOnScreen();
    void cancelledDialogWritesNothing();
    void failuresAreReported_data();
    void failuresAreReported();
    void longExportShowsProgressAndCancels_data();
    void longExportShowsProgressAndCancels();
    void exportOffersTheRecordNowLoaded();
    void exportAsksBeforeReplacing_data();
    void exportAsksBeforeReplacing();
    void exportRefusesWhatIsNoPdf();
    void previewDrawsOnlyThePagesInView();
    void previewPrintsEveryPage_data();
    void previewPrintsEveryPage();
    void previewCountCanBeCancelled();

private:
    // Only puts the test folder in front of the name; nothing is created. The result has forward
    // slashes, so checks against text shown to the user convert it with QDir::toNativeSeparators
    // first.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Owns the folder on disk. init() replaces it, which deletes the previous row's folder, while
    // cleanup() drops only the form, so the folder outlives the form that may still use it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestForm1Minutes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init() keeps the test function from running, so no test goes on to write
    // into a folder that could not be made.
    QVERIFY(m_dir->isValid());
    makeForm();
}

void TestForm1Minutes::cleanup()
{
    dropForm();
}

void TestForm1Minutes::ctrlPReachesPrintFromTheTextBoxes_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("record") << QStringLiteral("Text4");
    QTest::newRow("input box") << QStringLiteral("Text5");
    QTest::newRow("speakers list") << QStringLiteral("Text1");
    QTest::newRow("countdown's minutes") << QStringLiteral("Text2");
}

void TestForm1Minutes::ctrlPReachesPrintFromTheTextBoxes()
{
    QFETCH(QString, focus);
    showForm();
    // disconnect() returns false when it finds no connection, so the check below also proves that
    // the form itself listens to this action. It removes the form's connections only, and the spy
    // can still count.
    QAction *print = action("filePrint");
    // The preview is modal: here only the command's arrival is watched.
    QVERIFY(disconnect(print, &QAction::triggered, m_form.get(), nullptr));
    QSignalSpy triggered(print, &QAction::triggered);
    auto *box = m_form->findChild<QWidget *>(focus);
    QVERIFY(box);
    box->setFocus();
    // Focus may arrive later, through the event loop, once the window is active. A key sent before
    // that would not test the shortcut as it works from inside this box.
    QTRY_VERIFY(box->hasFocus());
    // A null string means that the text is not compared, as in the row for Text2. In the other
    // rows the key press must leave the text as it was. The local `box` hides the fixture's
    // method, hence `this->`.
    const QString before = focus == QStringLiteral("Text2") ? QString() : this->box(qPrintable(focus))->text();
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    if (!before.isNull())
        QCOMPARE(this->box(qPrintable(focus))->text(), before);
}

void TestForm1Minutes::exportAsksForAPdfName_data()
{
    QTest::addColumn<QString>("before"); // what happened first
    QTest::addColumn<QString>("initialName"); // relative to the test folder, or empty
    QTest::newRow("nothing yet: the dialog's own folder") << QString() << QString();
    QTest::newRow("after a save: beside the record") << QStringLiteral("save") << QStringLiteral("会议.pdf");
    QTest::newRow("after a load: beside the record") << QStringLiteral("load") << QStringLiteral("会议.pdf");
    QTest::newRow("after a save and a cancelled open: beside the record")
        << QStringLiteral("save, cancel") << QStringLiteral("会议.pdf");
    QTest::newRow("after an export: the PDF again") << QStringLiteral("export") << QStringLiteral("纪要.pdf");
}

void TestForm1Minutes::exportAsksForAPdfName()
{
    QFETCH(QString, before);
    QFETCH(QString, initialName);
    const QString recordPath = path(QStringLiteral("会议.txt"));
    // The prefix test takes in both "save" and "save, cancel". The "load" row saves first too,
    // since it needs a file on disk to open.
    if (before.startsWith(QStringLiteral("save")) || before == QStringLiteral("load")) {
        m_fake->fileDialogs.choose(recordPath);
        trigger("fileSaveAs");
        if (before == QStringLiteral("save, cancel")) {
            m_fake->fileDialogs.cancel();
            trigger("fileOpen");
        }
        if (before == QStringLiteral("load")) {
            m_fake->fileDialogs.choose(recordPath);
            trigger("fileOpen");
        }
        QVERIFY(QFile::exists(recordPath));
    } else if (before == QStringLiteral("export")) {
        m_fake->fileDialogs.choose(path(QStringLiteral("纪要")));
        trigger("fileExportPdf");
        QVERIFY(QFile::exists(path(QStringLiteral("纪要.pdf"))));
    }
    // The steps above have already asked for file names. Clearing the list leaves the last
    // export's request as the only one, so the count of 1 below is exact.
    m_fake->fileDialogs.requests.clear();
    m_fake->fileDialogs.cancel();
    trigger("fileExportPdf");

    QCOMPARE(m_fake->fileDialogs.requests.size(), 1);
    const FileDialogRequest request = m_fake->fileDialogs.requests.first();
    QCOMPARE(int(request.kind), int(FileDialogRequest::Kind::Save));
    QCOMPARE(request.title, QStringLiteral("导出PDF"));
    QCOMPARE(request.filter, pdfFilter);
    QCOMPARE(request.defaultExtension, QStringLiteral("pdf"));
    // An empty initialName means that the dialog is given no name at all. It must not pass through
    // path(), which would turn it into the test folder. cleanPath() on both sides keeps
    // differences in how a path is written from failing the comparison.
    QCOMPARE(QDir::cleanPath(request.initialFileName),
        initialName.isEmpty() ? QString() : QDir::cleanPath(path(initialName)));
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1Minutes::exportWritesTheTextsOnScreen()
{
    showForm();
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n中国\r\n"));
    // The clock is set before the entry is submitted, so the stamp is known: 5 March 2014 appears
    // month first, as 03-05-2014 14:03:07, among the texts looked for below.
    m_fake->clock.moment = QDateTime(QDate(2014, 3, 5), QTime(14, 3, 7));
    box("Text5")->setText(QStringLiteral("中国代表发言"));
    click("Command7");
    // -1 stands for changed and 0 for unchanged. The record has never been saved here, so what the
    // PDF contains can only have come from the text boxes.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));

    // A name typed without an extension gets ".pdf".
    m_fake->fileDialogs.choose(path(QStringLiteral("纪要")));
    trigger("fileExportPdf");
    const QString pdf = path(QStringLiteral("纪要.pdf"));
    QVERIFY(QFile::exists(pdf));
    QVERIFY(m_fake->messages.shown.isEmpty());
    // The extracted text is squeezed before the search. The stamp is looked for with one space
    // between date and time, where entries() writes two.
    const QString text = poppler::squeezed(poppler::text(pdf));
    for (const QString &needle :
        {QStringLiteral("模拟联合国 会议记录"), QStringLiteral("主发言名单"), QStringLiteral("中国"),
            QStringLiteral("03-05-2014 14:03:07"), QStringLiteral("中国代表发言"), QStringLiteral("第 1 页，共 1 页")})
        QVERIFY2(text.contains(needle), qPrintable(needle + QStringLiteral(" not in:\n") + text));
    // An export is no save: the record is still unsaved, and the record
    // file's remembered name is untouched.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    QCOMPARE(poppler::pages(pdf), 1);
}

void TestForm1Minutes::cancelledDialogWritesNothing()
{
    m_fake->fileDialogs.cancel();
    trigger("fileExportPdf");
    m_fake->fileDialogs.answers.append({1, QString()});
    trigger("fileExportPdf");
    QCOMPARE(m_fake->fileDialogs.requests.size(), 2);
    QVERIFY(m_fake->messages.shown.isEmpty());
    // No file name was ever chosen, so there is no single path to look for; the listing of the
    // whole folder has to be empty.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestForm1Minutes::failuresAreReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << QStringLiteral("folder.pdf") << QStringLiteral("这是一个文件夹，不是文件。");
    QTest::newRow("a missing folder") << QStringLiteral("nowhere/out.pdf")
                                      << QStringLiteral("文件所在的文件夹不存在。");
}

void TestForm1Minutes::failuresAreReported()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // Made in both rows, though only the first exports to it. The listing at the end can then be
    // the same for both: this folder and nothing besides it.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.pdf")));
    m_fake->fileDialogs.choose(path(name));
    trigger("fileExportPdf");
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage shown = m_fake->messages.shown.first();
    QCOMPARE(shown.title, QStringLiteral("错误！"));
    QCOMPARE(shown.style, 48);
    QVERIFY2(shown.text.contains(QStringLiteral("无法导出 PDF")), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(path(name))), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(reason), qPrintable(shown.text));
    QCOMPARE(shown.owner, m_form.get());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("folder.pdf")});
}

void TestForm1Minutes::longExportShowsProgressAndCancels_data()
{
    // Where the chair presses 取消, in thousandths of the work: the first half
    // counts the pages, the second draws them, in parts for such a record.
    QTest::addColumn<int>("pressAt");
    // The number is compared with done * 1000 / total, without dividing. With a total of 2000
    // steps, 500 presses at the first step where done reaches 1000, and 750 where it reaches 1500.
    // 0 presses at the very first step.
    QTest::newRow("as soon as it shows") << 0;
    QTest::newRow("as the drawing begins") << 500;
    QTest::newRow("while the pages are drawn") << 750;
}

void TestForm1Minutes::longExportShowsProgressAndCancels()
{
    QFETCH(int, pressAt);
    showForm();
    box("Text4")->setText(entries(3000, 120));
    const QString pdf = path(QStringLiteral("long.pdf"));
    m_fake->fileDialogs.choose(pdf);

    // The export is held at the step where the chair presses 取消, however
    // fast this machine draws, until its dialog is on the screen.
    struct Seen {
        // Copied out of the dialog while it is up, because the dialog no longer exists when the
        // export returns and the values are checked.
        bool visible = false;
        bool modal = false;
        QString label;
        QString title;
        int bar = -1;
    } seen;
    // -1 means not pressed yet. 0 could not serve for that, since the first row may press when no
    // work is done.
    qint64 pressedAt = -1;
    int stepsAfterThePress = 0;
    // Runs inside the export, which waits for it to return. A failed check in here leaves only the
    // lambda, not the test; pressedAt then stays at -1 and the check after the export fails too.
    m_fake->progress.atStep = [&](QProgressDialog &dialog, qint64 done, qint64 total) {
        if (pressedAt >= 0) {
            ++stepsAfterThePress;
            return;
        }
        if (done * 1000 < pressAt * total)
            return;
        QCOMPARE(dialog.objectName(), QStringLiteral("minutesProgress"));
        // Runs the event loop while it waits, which gives the dialog the chance to appear although
        // the export has not moved on.
        QTRY_VERIFY(dialog.isVisible());
        seen = {dialog.isVisible(), dialog.windowModality() == Qt::WindowModal, dialog.labelText(),
            dialog.windowTitle(), dialog.maximum()};
        const auto buttons = dialog.findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            if (button->text() == QStringLiteral("取消") && button->isVisible()) {
                // Set before the click, so that a step set off by the click itself would already
                // be counted as one too many.
                pressedAt = done;
                QTest::mouseClick(button, Qt::LeftButton);
            }
    };
    trigger("fileExportPdf");

    QVERIFY2(pressedAt >= 0, "取消 was never pressed");
    QVERIFY(seen.visible);
    QVERIFY(seen.modal);
    QCOMPARE(seen.label, QStringLiteral("正在导出 PDF……"));
    QCOMPARE(seen.title, QStringLiteral("Quorix"));
    QCOMPARE(seen.bar, 1000);
    // It stops at the step where 取消 was pressed: nothing more is drawn.
    QCOMPARE(stepsAfterThePress, 0);
    QVERIFY(!QFile::exists(pdf));
    // Hidden entries are listed as well, so a partly written file under a hidden name would also
    // fail the test.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // Stopping is the operator's choice, not a failure.
    QVERIFY(m_fake->messages.shown.isEmpty());
    QVERIFY(!m_form->findChild<QProgressDialog *>(QStringLiteral("minutesProgress")));

    // The window is the chair's again: the next export writes the file.
    m_fake->progress.atStep = nullptr;
    m_fake->fileDialogs.choose(pdf);
    trigger("fileExportPdf");
    QVERIFY(QFile::exists(pdf));
    QVERIFY(m_fake->messages.shown.isEmpty());
}

// Load day 1 and export it, then load day 2: the dialog offers day 2's
// minutes, not day 1's.
void TestForm1Minutes::exportOffersTheRecordNowLoaded()
{
    // A record file is two quoted fields, the speakers list and then the record, each ended by CR
    // LF. For day1 that is "list day1" and "record day1".
    for (const char *day : {"day1", "day2"})
        QVERIFY(writeAll(path(QLatin1String(day) + QStringLiteral(".txt")),
            QByteArray("\"list ") + day + "\"\r\n\"record " + day + "\"\r\n"));
    m_fake->fileDialogs.choose(path(QStringLiteral("day1.txt")));
    trigger("fileOpen");
    m_fake->fileDialogs.requests.clear();
    m_fake->fileDialogs.choose(path(QStringLiteral("day1.pdf")));
    trigger("fileExportPdf");
    // Nothing has been exported yet, so this name comes from the loaded day1.txt. The export that
    // follows gives the form a PDF name to remember, which the load of day2.txt must then
    // displace.
    QCOMPARE(QDir::cleanPath(m_fake->fileDialogs.requests.last().initialFileName), path(QStringLiteral("day1.pdf")));
    QVERIFY(QFile::exists(path(QStringLiteral("day1.pdf"))));

    m_fake->fileDialogs.choose(path(QStringLiteral("day2.txt")));
    trigger("fileOpen");
    m_fake->fileDialogs.requests.clear();
    m_fake->fileDialogs.cancel();
    trigger("fileExportPdf");
    QCOMPARE(QDir::cleanPath(m_fake->fileDialogs.requests.last().initialFileName), path(QStringLiteral("day2.pdf")));
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1Minutes::exportAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("replaced") << int(MessageAnswer::Yes);
    QTest::newRow("kept") << int(MessageAnswer::No);
}

void TestForm1Minutes::exportAsksBeforeReplacing()
{
    QFETCH(int, answer);
    const QString pdf = path(QStringLiteral("day1.pdf"));
    // The old file has to begin as a PDF does. exportRefusesWhatIsNoPdf shows that a file that is
    // none gets an error in place of this question.
    const QByteArray old("%PDF-1.4 the minutes of day 1");
    QVERIFY(writeAll(pdf, old));
    m_fake->messages.answers = {answer};
    m_fake->fileDialogs.choose(pdf);
    trigger("fileExportPdf");

    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage asked = m_fake->messages.shown.first();
    QCOMPARE(asked.title, QStringLiteral("导出PDF"));
    QCOMPARE(asked.style, MessageStyle::Question + MessageStyle::YesNo);
    QVERIFY2(asked.text.contains(QDir::toNativeSeparators(pdf)), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("替换")), qPrintable(asked.text));
    if (answer == MessageAnswer::Yes) {
        // Different bytes alone could also mean an emptied file, so the start of a PDF is checked
        // for as well.
        QVERIFY(readAll(pdf) != old);
        QVERIFY(readAll(pdf).startsWith("%PDF-"));
    } else {
        QCOMPARE(readAll(pdf), old);
    }
}

// A record's name typed in the export dialog: refused, and the record stays.
void TestForm1Minutes::exportRefusesWhatIsNoPdf()
{
    const QString record = path(QStringLiteral("day1.txt"));
    const QByteArray bytes("\"list\"\r\n\"record\"\r\n");
    QVERIFY(writeAll(record, bytes));
    m_fake->fileDialogs.choose(record);
    trigger("fileExportPdf");
    // Exactly one message: the refusal comes without the question about replacing the file, which
    // would have been a second one.
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage refused = m_fake->messages.shown.first();
    QCOMPARE(refused.title, QStringLiteral("错误！"));
    QVERIFY2(refused.text.contains(QStringLiteral("不是 PDF 文件")), qPrintable(refused.text));
    QCOMPARE(readAll(record), bytes);
}

namespace {

// The print preview the window shows, once it has drawn what is in view.
MinutesPreviewWindow *shownPreview(QWidget *form)
{
    // Filled in anew at each poll, because the window may not exist at first. The caller gets null
    // after 20 seconds without a drawn page and must check for it. The pointer is not owned, and
    // it dangles once the preview closes.
    MinutesPreviewWindow *window = nullptr;
    const auto drawn = [&] {
        window = form->findChild<MinutesPreviewWindow *>();
        return window && window->isVisible() && window->preview().pagesDrawn() > 0;
    };
    // Drawn when the window paints.
    if (!QTest::qWaitFor(drawn, 20000))
        return nullptr;
    return window;
}

} // namespace

void TestForm1Minutes::previewDrawsOnlyThePagesInView()
{
    showForm();
    box("Text4")->setText(entries(6000, 60));
    trigger("filePrint");
    MinutesPreviewWindow *window = shownPreview(m_form.get());
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("打印预览"));
    QCOMPARE(window->objectName(), QStringLiteral("printPreview"));
    QVERIFY(window->isModal() || window->windowModality() == Qt::WindowModal);
    const int pages = window->preview().pages();
    // The record must be long enough for the limits below to mean something: drawing all the pages
    // would go far beyond them.
    QVERIFY2(pages > 400, qPrintable(QString::number(pages)));
    // The window shows a page or two: only they are drawn.
    QTRY_VERIFY(window->view()->isVisible());
    // Lets paints that are still pending happen first, so that `first` is a settled count and not
    // one taken halfway.
    QCoreApplication::processEvents();
    const int first = window->preview().pagesDrawn();
    QVERIFY2(first >= 1 && first <= 3, qPrintable(QString::number(first)));
    auto *page = window->findChild<QSpinBox *>(QStringLiteral("previewPage"));
    QVERIFY(page);
    QCOMPARE(page->value(), 1);
    QCOMPARE(page->maximum(), pages);

    // To the last page: it is drawn, and none between.
    QTest::keyClick(window->view(), Qt::Key_End);
    QTRY_COMPARE(page->value(), pages);
    QTRY_VERIFY(window->preview().pagesDrawn() > first);
    QCoreApplication::processEvents();
    // The limits are counted from `first`. If 2 pages were drawn at the start, at most 5 may be
    // drawn after the jump to the end and at most 8 after the jump to the middle, out of more than
    // 400.
    QVERIFY2(window->preview().pagesDrawn() <= first + 3, qPrintable(QString::number(window->preview().pagesDrawn())));
    // A page typed in.
    page->setValue(pages / 2);
    QTRY_COMPARE(window->view()->currentPage(), pages / 2);
    QVERIFY(window->preview().pagesDrawn() <= first + 6);
    QVERIFY(window->preview().keptBytes() <= MinutesPreview::maxKeptBytes);

    // Esc closes it, and its pages go with it.
    QPointer<MinutesPreviewWindow> closing(window);
    QTest::keyClick(window->view(), Qt::Key_Escape);
    QTRY_VERIFY(!closing);
    QVERIFY(m_fake->messages.shown.isEmpty());
    QCOMPARE(m_fake->printDialogs.asked, 0);
}

void TestForm1Minutes::previewPrintsEveryPage_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("printed") << true;
    QTest::newRow("the print dialog cancelled") << false;
}

void TestForm1Minutes::previewPrintsEveryPage()
{
    QFETCH(bool, answer);
    showForm();
    box("Text1")->setText(QStringLiteral("<发言名单>\r\n中国\r\n法国"));
    box("Text4")->setText(entries(400));
    trigger("filePrint");
    MinutesPreviewWindow *window = shownPreview(m_form.get());
    QVERIFY(window);
    const int pages = window->preview().pages();
    // Several pages are needed, or the comparison of page counts at the end could not tell one
    // printed page from all of them.
    QVERIFY(pages > 5);

    // A printer that writes a file stands in for a real one.
    const QString printed = path(QStringLiteral("printed.pdf"));
    m_fake->printDialogs.answer = answer;
    m_fake->printDialogs.prepare = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
    };
    // Watches for the window's deletion. `window` itself must not be used after the print action,
    // which closes the preview when the dialog is accepted.
    QPointer<MinutesPreviewWindow> open(window);
    auto *print = window->findChild<QAction *>(QStringLiteral("previewPrint"));
    QVERIFY(print);
    print->trigger();
    QCOMPARE(m_fake->printDialogs.asked, 1);
    QVERIFY(m_fake->messages.shown.isEmpty());
    if (!answer) {
        // Nothing printed; the preview stays.
        QVERIFY(!QFile::exists(printed));
        QVERIFY(open && open->isVisible());
        // The cancelled print leaves the preview open, so the test closes it here, before
        // cleanup() drops the form beneath it.
        open->reject();
        QTRY_VERIFY(!open);
        return;
    }
    // Printed page by page: every page of the preview, with its footer;
    // then the preview closes.
    QTRY_VERIFY(!open);
    QCOMPARE(poppler::pages(printed), pages);
    const QString last = poppler::text(printed, pages, pages);
    // arg() fills both places marked %1 with the same number: for 12 pages the last footer reads 第
    // 12 页，共 12 页. Finding it on the last page shows that the order and the total are right.
    QVERIFY2(last.contains(QStringLiteral("第 %1 页，共 %1 页").arg(pages)), qPrintable(last));
    QVERIFY2(poppler::text(printed, 1, 1).contains(QStringLiteral("中国")), "the speakers list is not printed");
}

void TestForm1Minutes::previewCountCanBeCancelled()
{
    showForm();
    box("Text4")->setText(entries(3000, 120));
    // 取消 pressed on the layout's progress as soon as it shows.
    bool pressed = false;
    QString label;
    m_fake->progress.atStep = [&](QProgressDialog &dialog, qint64, qint64) {
        // Later steps are let through without a check. Unlike the export test, this one does not
        // count them; it looks only at what is left once the command returns.
        if (pressed)
            return;
        QTRY_VERIFY(dialog.isVisible());
        // Taken before the press, while the dialog certainly still exists, and compared after the
        // command has returned.
        label = dialog.labelText();
        const auto buttons = dialog.findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            if (button->text() == QStringLiteral("取消") && button->isVisible()) {
                pressed = true;
                QTest::mouseClick(button, Qt::LeftButton);
            }
    };
    trigger("filePrint");
    QVERIFY(pressed);
    QCOMPARE(label, QStringLiteral("正在排版……"));
    // No preview, and no message: stopping is the chair's choice.
    QCoreApplication::processEvents();
    QVERIFY(!m_form->findChild<MinutesPreviewWindow *>());
    QVERIFY(m_fake->messages.shown.isEmpty());
}

// The class with Q_OBJECT is declared in a source file and not in a header, so the moc output has
// to be included after it, as below, or the program does not link.
QTEST_MAIN(TestForm1Minutes)
#include "tst_form1minutes.moc"
