// The record file commands of the main window, the save offered on closing,
// and the line breaks that end up in the file.

#include "FileBytes.h"
#include "Form1Fixture.h"

#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "platform/MessageBoxes.h"
#include "platform/QtFileDialogs.h"
#include "record/RecordFile.h"
#include "storage/FileProblems.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "FileSizeLimit.h"
#include "PermissionOverride.h"

#include <algorithm>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_LINUX
#include "platform/ProcessSetup.h"

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace quorix;

namespace {

// Drives the main window's file commands through simulated dialogs and message boxes, and checks
// the texts, the change mark and the bytes on disk afterwards. A typical test arms an answer in
// m_fake, fires a menu command with trigger(), then reads back recordChanged, the recorded
// requests and messages, and the file itself. The answer must be armed before the command runs,
// because the dialog is over by the time trigger() or close() returns. init() gives each data row
// a new temporary folder and form, and cleanup() drops them, so no row sees files or texts left by
// another.
QString u16(const char16_t *text)
{
    // No length is passed, so the text ends at the first NUL.
    return QString::fromUtf16(text);
}

// Two fields in order, speakers list and then record, each between quotes and followed by CR LF.
// The CR LF just before each closing quote belongs to the text itself, so a save that trimmed the
// texts would not match.
const QByteArray initialFile = QByteArray::fromHex("223CB7A2D1D4C3FBB5A53E0D0A220D0A"
                                                   "223CBBE1D2E9BCC7C2BC3E0D0A220D0A");
// Compared in full, not by fragment, in closing, closeDuringTheQuestionIsRefused and
// everyWayOfClosingAsks, so a change of wording in the window has to be made here too.
const QString closingQuestion = QStringLiteral("会议记录已经更改。是否保存？");

// The inode of a file: a safe replacement gives the path a new one, a write
// in place keeps it.
qulonglong inodeOf(const QString &path)
{
#ifdef Q_OS_UNIX
    // Returns 0 when the file cannot be examined and on systems other than Unix. Two such zeros
    // would compare equal and look like a write in place, which is why saveWherever compares
    // inodes only under Q_OS_UNIX.
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return qulonglong(info.st_ino);
#else
    Q_UNUSED(path);
    return 0;
#endif
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row and reads its row with QFETCH. initTestCase, init
// and cleanup are recognised by name, the first running once and the other two around each row.
// The fixture base supplies the form, the fake services and helpers such as box(), trigger(),
// list() and record().
class TestForm1Files : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpConfiguresTheDialogs();
    void saveWritesTheFile_data();
    void saveWritesTheFile();
    void saveOverALongerFileLeavesOnlyTheNewContent();
    void saveAndLoadRoundTrip_data();
    void saveAndLoadRoundTrip();
    void loadingTheFileJustSavedChangesNothing();
    void quotesThatCutTheRecordAreReported_data();
    void quotesThatCutTheRecordAreReported();
    void loadReplacesTheTextsAndMarksTheChange();
    void afterALoadTheRecordShowsItsEnd();
    void dialogsOpenWhereTheLastFileWas();
    void recordNamedOnTheCommandLine_data();
    void recordNamedOnTheCommandLine();
    void loadWarningsSayWhatWasFound_data();
    void loadWarningsSayWhatWasFound();
    void loadsFilesOtherEditorsWrote_data();
    void loadsFilesOtherEditorsWrote();
    void cancelledDialogsDoNothing();
    void emptyPathDoesNothing();
    void shortcutsReachTheCommands();
    void loadFailures_data();
    void loadFailures();
    void saveFailures_data();
    void saveFailures();
    void saveWherever_data();
    void saveWherever();
    void fileProblemsFromTheSystem_data();
    void fileProblemsFromTheSystem();

    void closing_data();
    void closing();
    void cancelledClosingAsksAgain();
    void failedSaveOnClosingKeepsTheWindowOpen();
    void closeDuringTheQuestionIsRefused();
    void everyWayOfClosingAsks_data();
    void everyWayOfClosingAsks();

    void lineBreaksReachTheFileAsCrLf_data();
    void lineBreaksReachTheFileAsCrLf();
    void undoInTheInputBoxAfterASubmit();

private:
    // Sets the boxes directly, without key presses. This still marks the record as changed, so a
    // test that needs an unmarked start has to save first or reset recordChanged itself, as
    // loadFailures does.
    void setTexts(const QString &speakers, const QString &meeting)
    {
        box("Text1")->setText(speakers);
        box("Text4")->setText(meeting);
    }
    // Only builds a name inside the temporary folder and creates nothing. It needs m_dir, so it
    // may be used only between init() and cleanup().
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Held by pointer so that each row can have its own folder. Destroying the QTemporaryDir
    // deletes the folder and what is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The setting concerns the whole process, so once is enough. The size-limit rows of saveFailures
// and fileProblemsFromTheSystem depend on it, since they write past a limit on purpose.
void TestForm1Files::initTestCase()
{
#ifdef Q_OS_LINUX
    // As the program does first thing: a write beyond a file-size limit
    // fails instead of killing the process.
    prepareProcess();
#endif
}

void TestForm1Files::init()
{
    // Most expected bytes here are code page 936 text, so without the codec the later failures
    // would say nothing useful. A failure in init() keeps the test function from running.
    QVERIFY(cp936::available());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The order matters: path() below needs the folder made above, and the snapshot path is set
    // only after makeForm(). The data folder is named but not created, and
    // cancelledDialogsDoNothing relies on that when it expects the temporary folder to be empty.
    makeForm();
    // The program's data folder, where a file written in place is copied first.
    m_fake->snapshots.path = path(QStringLiteral("data"));
}

void TestForm1Files::cleanup()
{
    // The form goes before the folder, so no window is left that could still refer to files in it.
    dropForm();
    m_dir.reset();
}

void TestForm1Files::startUpConfiguresTheDialogs()
{
    // A cancelled dialog is enough here: the fake records the request before anything is written,
    // and the request carries all the settings under test.
    m_fake->fileDialogs.cancel();
    trigger("fileSaveAs");
    QCOMPARE(m_fake->fileDialogs.requests.size(), 1);
    const FileDialogRequest &request = m_fake->fileDialogs.requests.at(0);
    const QChar nul(0);
    // Labels and patterns alternate, each ended by a NUL, and one further NUL closes the list.
    // That is why the string ends in two: one for the last pattern and one for the list.
    QCOMPARE(request.filter,
        QStringLiteral("文本文件（*.txt）") + nul + QStringLiteral("*.txt") + nul + QStringLiteral("所有文件（*.*）") +
            nul + QStringLiteral("*.*") + nul + nul);
    QCOMPARE(request.defaultExtension, QStringLiteral("txt"));
    QCOMPARE(request.title, QStringLiteral("保存文件"));
    QCOMPARE(request.initialFileName, QString());
}

void TestForm1Files::saveWritesTheFile_data()
{
    QTest::addColumn<bool>("clearBoth");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("the texts at start-up") << false << initialFile;
    // An empty text still gets its quotes and line break, so two empty texts make eight bytes: 22
    // 22 0D 0A, twice. A reader can then tell an empty field from a missing one.
    QTest::newRow("two empty texts") << true << QByteArray::fromHex("22220D0A22220D0A");
}

void TestForm1Files::saveWritesTheFile()
{
    QFETCH(bool, clearBoth);
    QFETCH(QByteArray, bytes);

    if (clearBoth) {
        trigger("editCleanNameList");
        trigger("editCleanRecord");
    } else {
        // The detour through "x" ends with the start-up text back in the box but the change mark
        // set. The bytes can therefore be compared with initialFile, and the 0 after the save can
        // only come from the save.
        box("Text4")->setText(QStringLiteral("x"));
        box("Text4")->setText(u16(u"<会议记录>\r\n"));
    }
    // recordChanged is a 16-bit flag that holds -1 for changed and 0 for unchanged, so the
    // comparisons name the exact value and its type.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));

    // Typed without its extension; the module adds it.
    m_fake->fileDialogs.choose(path(QStringLiteral("记录")));
    trigger("fileSaveAs");
    // The chosen name had no extension, so finding the bytes under 记录.txt shows that the default
    // extension was added before the file was written.
    QCOMPARE(readAll(path(QStringLiteral("记录.txt"))), bytes);
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    QVERIFY(m_fake->messages.shown.isEmpty());
    // Nothing else is left in the folder: no temporary file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("记录.txt")});
}

// 100,000 old bytes are replaced by a file of a few dozen. Comparing the whole content catches a
// write that starts at the beginning but leaves the old tail behind.
void TestForm1Files::saveOverALongerFileLeavesOnlyTheNewContent()
{
    const QString file = path(QStringLiteral("old.txt"));
    QVERIFY(writeAll(file, QByteArray(100'000, 'x')));
    m_fake->fileDialogs.choose(file);
    trigger("fileSaveAs");
    QCOMPARE(readAll(file), initialFile);
}

// Each row must come back unchanged and without a message. Commas, blanks and line breaks inside
// the quotes are plain text and not separators. The quotes of the last row stand where they can
// still be told from the ones that delimit a field; quotesThatCutTheRecordAreReported_data has
// those that cannot.
void TestForm1Files::saveAndLoadRoundTrip_data()
{
    QTest::addColumn<QString>("speakers");
    QTest::addColumn<QString>("meeting");

    QTest::newRow("many lines and commas") << u16(u"中国\r\n法国,\r\n") << u16(u"a,b\r\n\r\n  c  ");
    QTest::newRow("blanks at both ends") << QStringLiteral("   ") << QStringLiteral("  x  ");
    QTest::newRow("characters code page 936 lacks") << u16(u"😀 \u1E3F") << u16(u"\u20AC\u00DF\uE7C7");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("double quotes") << QStringLiteral("\"France\"") << u16(u"他说：\"同意\"。\r\n\"");
}

// Compares texts and not bytes, so it leaves open how the file represents a character that code
// page 936 lacks and asks only that save and load agree on it.
void TestForm1Files::saveAndLoadRoundTrip()
{
    QFETCH(QString, speakers);
    QFETCH(QString, meeting);

    const QString file = path(QStringLiteral("r.txt"));
    setTexts(speakers, meeting);
    m_fake->fileDialogs.choose(file);
    trigger("fileSaveAs");

    // Other texts are put in first. Without this the comparison after the load would pass even if
    // the load did nothing.
    setTexts(QStringLiteral("other"), QStringLiteral("other"));
    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    QCOMPARE(list(), speakers);
    QCOMPARE(record(), meeting);
    // The mark was already set by the two "other" texts. A load does not count as a save, so it
    // must not clear it.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    QVERIFY(m_fake->messages.shown.isEmpty());
}

// The counterpart of loadReplacesTheTextsAndMarksTheChange: the load puts back the very texts
// already shown, so the mark stays 0 and closing would not ask for a save.
void TestForm1Files::loadingTheFileJustSavedChangesNothing()
{
    const QString file = path(QStringLiteral("r.txt"));
    setTexts(u16(u"甲\r\n乙"), u16(u"丙"));
    m_fake->fileDialogs.choose(file);
    trigger("fileSaveAs");
    QCOMPARE(m_form->recordChanged, std::int16_t(0));

    // The open dialog starts without a name; the save dialog offers the file.
    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    QCOMPARE(m_fake->fileDialogs.requests.last().initialFileName, QString());
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    QCOMPARE(list(), u16(u"甲\r\n乙"));

    m_fake->fileDialogs.cancel();
    trigger("fileSaveAs");
    // The request records the suggested name although the dialog is cancelled. The save dialog
    // starts from the file last used, whereas the open dialog above started empty.
    QCOMPARE(m_fake->fileDialogs.requests.last().initialFileName, file);
}

// The fields are separated by quote, CR LF, quote. A text containing that same run can be taken
// for two fields, and those are the rows marked as cut.
void TestForm1Files::quotesThatCutTheRecordAreReported_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("cut");

    QTest::newRow("no quotes") << QStringLiteral("a") << QStringLiteral("b") << false;
    QTest::newRow("quotes that read back whole")
        << QStringLiteral("list") << u16(u"法国代表：\"我们反对\"，\r\n好") << false;
    // Written out, the record contains 草案A, quote, CR LF, quote, 草案B, which is exactly the run
    // that stands between the two fields.
    QTest::newRow("a quote ending one line and one starting the next")
        << QStringLiteral("list") << u16(u"\"决议草案A\"\r\n\"决议草案B\"获得通过") << true;
    // Here the run forms only in the file. The opening quote of the field is followed by the
    // text's own CR LF and quote, so "a" and the record give the bytes "a" CR LF " CR LF "b" CR
    // LF, with the separator appearing twice.
    QTest::newRow("a record that starts with a line break and a quote")
        << QStringLiteral("a") << QStringLiteral("\r\n\"b") << true;
}

// A file escapes nothing, so some quoted texts cannot read back whole: the
// save still writes them, and both the save and a later load say so rather
// than let the chair overwrite the whole record with a cut one.
void TestForm1Files::quotesThatCutTheRecordAreReported()
{
    QFETCH(QString, list);
    QFETCH(QString, record);
    QFETCH(bool, cut);

    const QString file = path(QStringLiteral("r.txt"));
    setTexts(list, record);
    m_fake->fileDialogs.choose(file);
    trigger("fileSaveAs");
    // The save counts as done even when it warns: the mark is cleared and the file holds the full
    // bytes for both texts, cut row or not.
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    QCOMPARE(readAll(file), record::recordFileBytes(list, record));
    // Counts the warnings recorded so far and does not reset them. A cut row therefore gives 1
    // after the save and 2 after the load, and the other rows stay at 0.
    auto warnings = [this] {
        return std::count_if(m_fake->messages.shown.cbegin(), m_fake->messages.shown.cend(),
            [](const ShownMessage &shown) { return shown.title == QStringLiteral("警告！") && shown.style == 48; });
    };
    QCOMPARE(warnings(), cut ? 1 : 0);

    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    QCOMPARE(warnings(), cut ? 2 : 0);
    // Ties the warning to the fact: the texts fail to read back exactly in the rows that warned.
    // The members need this-> because the fetched columns hide list() and record().
    QCOMPARE(list == this->list() && record == this->record(), !cut);
}

void TestForm1Files::loadReplacesTheTextsAndMarksTheChange()
{
    const QString file = path(QStringLiteral("r.txt"));
    QVERIFY(writeAll(file, initialFile));
    box("Text1")->setText(QStringLiteral("changed"));
    m_fake->fileDialogs.choose(file);
    trigger("fileSaveAs"); // clears the mark, writes "changed"
    // The file is rewritten behind the window's back while the mark is 0. The load then brings in
    // texts that differ from those shown, and so the mark must go from 0 to -1.
    QVERIFY(writeAll(file, QByteArray("\"a\"\r\n\"") + cp936::encode(u16(u"记录")) + "\"\r\n"));

    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    QCOMPARE(list(), QStringLiteral("a"));
    QCOMPARE(record(), u16(u"记录"));
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
}

void TestForm1Files::afterALoadTheRecordShowsItsEnd()
{
    // The window has to be shown, since the check is about scrolling and the scroll bar gets its
    // range from a laid-out view.
    showForm();
    QString meeting;
    // 400 lines are far more than the window can show, so the end of the text is visible only if
    // the view really scrolled.
    for (int line = 1; line <= 400; ++line)
        meeting += QStringLiteral("line %1\r\n").arg(line);
    meeting += QStringLiteral("the end");
    const QString file = path(QStringLiteral("long.txt"));
    QVERIFY(writeAll(file, record::recordFileBytes(QStringLiteral("list"), meeting)));
    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    QCOMPARE(record(), meeting);

    auto *edit = m_form->findChild<QPlainTextEdit *>(QStringLiteral("Text4"));
    QVERIFY(edit->textCursor().atEnd());
    QScrollBar *bar = edit->verticalScrollBar();
    // The range is waited for before the position. Until the layout is done both value and maximum
    // can be 0, and the next comparison would pass without any scrolling.
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    // The last line is on screen.
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect()));
}

void TestForm1Files::dialogsOpenWhereTheLastFileWas()
{
    const QString folder = path(QStringLiteral("meetings"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/day1.txt");
    QVERIFY(writeAll(file, initialFile));

    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    // A cancelled dialog in between keeps the folder.
    m_fake->fileDialogs.cancel();
    trigger("fileSaveAs");
    m_fake->fileDialogs.cancel();
    trigger("fileOpen");
    m_fake->fileDialogs.cancel();
    trigger("fileSaveAs");
    // A reference to the fake's own list, so requests made later in the test show up in it as
    // well. So far it holds open, save, open, save, at 0 to 3.
    const auto &requests = m_fake->fileDialogs.requests;
    QCOMPARE(requests.size(), 4);
    // Before any file has been used there is no last folder. From request 1 on, the folder of the
    // opened file is expected, whichever of the two dialogs asks.
    QCOMPARE(requests.at(0).lastFolder, QString());
    // Compared as QFileInfo so that two spellings of one path count as equal.
    for (int i = 1; i < 4; ++i)
        QCOMPARE(QFileInfo(requests.at(i).lastFolder), QFileInfo(folder));
    // The second argument is the folder to fall back on. The last folder must win over it as long
    // as it is there.
    QCOMPARE(dialogStartFolder(requests.at(2), m_dir->path()), QFileInfo(folder).absoluteFilePath());

    // A save elsewhere moves it there.
    m_fake->fileDialogs.choose(path(QStringLiteral("copy.txt")));
    trigger("fileSaveAs");
    m_fake->fileDialogs.cancel();
    trigger("fileOpen");
    QCOMPARE(QFileInfo(requests.last().lastFolder), QFileInfo(m_dir->path()));
}

// `quorix FILE` loads the file as 加载记录 does: the texts, the warnings of
// a file that may not be whole, the refusal of one that cannot be read; the
// dialogs then start with that file and in its folder. A name relative to
// the folder the program was started in counts from there.
void TestForm1Files::recordNamedOnTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("speakers");
    QTest::addColumn<QString>("warningTitle"); // empty: none

    QTest::newRow("this program's file") << QByteArray("\"a\"\r\n\"b\"\r\n") << false << QStringLiteral("a")
                                         << QString();
    QTest::newRow("a name relative to the start folder")
        << QByteArray("\"a\"\r\n\"b\"\r\n") << true << QStringLiteral("a") << QString();
    QTest::newRow("a file cut short warns")
        << QByteArray("\"a\"\r\n\"b") << false << QStringLiteral("a") << QStringLiteral("警告！");
    QTest::newRow("no such file") << QByteArray() << false << u16(u"<发言名单>\r\n") << QStringLiteral("错误！");
}

void TestForm1Files::recordNamedOnTheCommandLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, relative);
    QFETCH(QString, speakers);
    QFETCH(QString, warningTitle);

    const QString folder = path(QStringLiteral("会议 记录"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/第一天.txt");
    // The row for a missing file has no bytes, so nothing is created and the load has to fail. Its
    // expected speakers list is the start-up text, which shows that the failure left the box
    // alone.
    if (!bytes.isEmpty())
        QVERIFY(writeAll(file, bytes));
    const QString started = QDir::currentPath();
    // The current folder belongs to the whole process. The guard puts it back even when a failed
    // check returns early, so later rows do not start inside a folder that cleanup() has deleted.
    const auto back = qScopeGuard([&] { QDir::setCurrent(started); });
    QVERIFY(QDir::setCurrent(folder));

    showForm();
    m_form->openRecordFile(relative ? QStringLiteral("第一天.txt") : file);
    QCOMPARE(list(), speakers);
    // The name came from the caller, so no dialog may appear. The dialogs are looked at only
    // further down, after the load.
    QCOMPARE(m_fake->fileDialogs.requests.size(), 0);
    QCOMPARE(m_fake->messages.shown.size(), warningTitle.isEmpty() ? 0 : 1);
    if (!warningTitle.isEmpty()) {
        QCOMPARE(m_fake->messages.shown.at(0).title, warningTitle);
        QVERIFY2(m_fake->messages.shown.at(0).text.contains(QDir::toNativeSeparators(file)),
            qPrintable(m_fake->messages.shown.at(0).text));
    }
    // A file that loads brings texts other than the start-up ones and sets the mark. A file that
    // cannot be read changes nothing, so the mark stays 0.
    QCOMPARE(m_form->recordChanged, std::int16_t(bytes.isEmpty() ? 0 : -1));

    m_fake->fileDialogs.cancel();
    trigger("fileSaveAs");
    QCOMPARE(m_fake->fileDialogs.requests.size(), 1);
    const FileDialogRequest &save = m_fake->fileDialogs.requests.at(0);
    // Holds for every row, the missing file included: the name offered is the one that was passed
    // in. A relative name has to be stored as an absolute path, or it would mean another file once
    // the current folder changes.
    QCOMPARE(QFileInfo(save.initialFileName), QFileInfo(file));
    QVERIFY(QFileInfo(save.initialFileName).isAbsolute());
    QCOMPARE(QFileInfo(save.lastFolder), QFileInfo(folder));
}

// A load that may not give the texts whole loads what is there and warns,
// naming what it found and nothing it did not find.
void TestForm1Files::loadWarningsSayWhatWasFound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("meeting");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("saysNot");

    const QString quoteEnded = QStringLiteral("可能提前结束了这段文字");
    const QString cut = QStringLiteral("可能没有保存完整或被截断");
    const QString more = QStringLiteral("不止两段文字");
    const QString invalid = QStringLiteral("不是有效的代码页 936");
    QTest::newRow("cut short: the record's closing quote is missing")
        << QByteArray("\"a\"\r\n\"b") << QStringLiteral("b") << QStringList{cut}
        << QStringList{quoteEnded, more, invalid};
    // The first two fields are used and "c" is dropped. Both texts are properly closed, so the
    // only thing to report is that there was more.
    QTest::newRow("three fields") << QByteArray("\"a\"\r\n\"b\"\r\n\"c\"\r\n") << QStringLiteral("b")
                                  << QStringList{more} << QStringList{quoteEnded, cut, invalid};
    // The record's opening quote is directly followed by another quote, which ends the field at
    // once. The record is therefore empty, and what follows counts as further text, hence two
    // phrases.
    QTest::newRow("a quote that ended a text early") << QByteArray("\"a\"\r\n\"\"x\"\r\n\"y\"\"\r\n") << QString()
                                                     << QStringList{quoteEnded, more} << QStringList{cut, invalid};
    // There is no quote in these bytes, so the fields are split at the comma, byte 2C. The record
    // is the five bytes after it, decoded as far as code page 936 allows.
    QTest::newRow("random bytes") << QByteArray::fromHex("d97729c63ad44284e407f5627b8c4419859b2c89ea3364a3")
                                  << cp936::decode(QByteArray::fromHex("89ea3364a3"))
                                  << QStringList{invalid, QStringLiteral("不是本程序保存的格式")}
                                  << QStringList{quoteEnded, cut, more};
}

void TestForm1Files::loadWarningsSayWhatWasFound()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, meeting);
    QFETCH(QStringList, says);
    QFETCH(QStringList, saysNot);

    const QString file = path(QStringLiteral("odd.txt"));
    QVERIFY(writeAll(file, bytes));
    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    QCOMPARE(record(), meeting);
    // Several findings share one message box, as in the row that expects two phrases.
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage &warning = m_fake->messages.shown.at(0);
    QCOMPARE(warning.title, QStringLiteral("警告！"));
    QCOMPARE(warning.style, 48);
    QVERIFY2(warning.text.contains(QDir::toNativeSeparators(file)), qPrintable(warning.text));
    for (const QString &text : std::as_const(says))
        QVERIFY2(warning.text.contains(text), qPrintable(warning.text));
    for (const QString &text : std::as_const(saysNot))
        QVERIFY2(!warning.text.contains(text), qPrintable(warning.text));
}

// A warning is expected only where the bytes make sense both as UTF-8 and as code page 936,
// because a choice was then made that the user may need to check. A byte-order mark, plain ASCII,
// or bytes valid in just one of the two leave nothing to tell.
void TestForm1Files::loadsFilesOtherEditorsWrote_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("speakers");
    QTest::addColumn<QString>("meeting");
    // What the warning says of the encoding taken; empty: no warning.
    QTest::addColumn<QString>("told");

    const QString asUtf8 = QStringLiteral("已按 UTF-8 读入");
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF\"\xE4\xB8\xAD\"\r\n\"\xE6\x96\x87\"\r\n") << u16(u"中") << u16(u"文") << QString();
    // Every run of Chinese even, so that the bytes are code page 936 text as
    // well ("涓\uE15E浗", "浠ｈ〃").
    QTest::newRow("UTF-8 without one") << QByteArray("\"\xE4\xB8\xAD\xE5\x9B\xBD\"\n\"\xE4\xBB\xA3\xE8\xA1\xA8 \"\n")
                                       << u16(u"中国") << u16(u"代表 ") << asUtf8;
    // Line breaks inside the quotes are turned into CR LF, so a, LF, b comes back as a, CR, LF, b.
    // The bare LF between the fields works as a separator too.
    QTest::newRow("lone LF line breaks come back as CR LF")
        << QByteArray("\"a\nb\"\n\"c\n\"\n") << QStringLiteral("a\r\nb") << QStringLiteral("c\r\n") << QString();
    // Code page 936 would read "C么te d'Ivoire", "T眉rkiye".
    const QString names = u16(u"Côte d'Ivoire\r\nTürkiye\r\nSão Tomé and Príncipe\r\n");
    const QString entry = u16(u"\r\n\r\n01-04-2027  10:05:00\r\nMr. Müller reads the agenda 👍");
    QTest::newRow("accented names and an emoji in UTF-8")
        << QByteArray("\"" + names.toUtf8() + "\"\r\n\"" + entry.toUtf8() + "\"\r\n") << names << entry << asUtf8;
    // The two bytes C3 BC are the only ones outside ASCII in this file, and they must be enough to
    // have it read as UTF-8.
    QTest::newRow("a word of an accented name alone in UTF-8")
        << QByteArray("\"T\xC3\xBCrkiye\"\r\n\"\"\r\n") << u16(u"Türkiye") << QString() << asUtf8;
    // This program's own file whose bytes are strict UTF-8 as well ("лл").
    QTest::newRow("code page 936 that is UTF-8 too") << record::recordFileBytes(u16(u"谢谢"), QString()) << u16(u"谢谢")
                                                     << QString() << QStringLiteral("已按代码页 936（GBK）读入");
    QTest::newRow("code page 936 that is no UTF-8")
        << record::recordFileBytes(u16(u"中国"), u16(u"Türkiye")) << u16(u"中国") << u16(u"Türkiye") << QString();
}

void TestForm1Files::loadsFilesOtherEditorsWrote()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, speakers);
    QFETCH(QString, meeting);
    QFETCH(QString, told);

    const QString file = path(QStringLiteral("edited.txt"));
    QVERIFY(writeAll(file, bytes));
    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");
    QCOMPARE(list(), speakers);
    QCOMPARE(record(), meeting);
    if (told.isEmpty()) {
        QCOMPARE(m_fake->messages.shown.size(), 0);
    } else {
        QCOMPARE(m_fake->messages.shown.size(), 1);
        const ShownMessage &warning = m_fake->messages.shown.at(0);
        QCOMPARE(warning.title, QStringLiteral("警告！"));
        QCOMPARE(warning.style, 48);
        QVERIFY2(warning.text.startsWith(QStringLiteral("已加载文件：")), qPrintable(warning.text));
        QVERIFY2(warning.text.contains(told), qPrintable(warning.text));
        // Nothing is missing from such a file.
        QVERIFY2(!warning.text.contains(QStringLiteral("可能不完整")), qPrintable(warning.text));
    }
    // Removes the load warning, which has been checked by now, before the save adds messages of
    // its own.
    m_fake->messages.shown.clear();

    // Saved again, it is a code page 936 record file.
    m_fake->fileDialogs.choose(file);
    trigger("fileSaveAs");
    // The expected bytes are put together here and not with recordFileBytes, so the layout of the
    // file is checked independently. Whatever the encoding was on loading, one save turns it into
    // code page 936 with CR LF.
    QCOMPARE(
        readAll(file), QByteArray("\"") + cp936::encode(speakers) + "\"\r\n\"" + cp936::encode(meeting) + "\"\r\n");
}

// Two requests show that both dialogs really opened. After that the text, the mark, the folder and
// the messages must be as they were before.
void TestForm1Files::cancelledDialogsDoNothing()
{
    const QString file = path(QStringLiteral("r.txt"));
    box("Text4")->setText(QStringLiteral("x"));
    m_fake->fileDialogs.cancel();
    trigger("fileSaveAs");
    m_fake->fileDialogs.cancel();
    trigger("fileOpen");
    QCOMPARE(m_fake->fileDialogs.requests.size(), 2);
    QCOMPARE(record(), QStringLiteral("x"));
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_fake->messages.shown.isEmpty());
}

// Differs from a cancelled dialog in that the dialog reports success with an empty name. The
// command must treat this as nothing chosen and not as a failure to report.
void TestForm1Files::emptyPathDoesNothing()
{
    box("Text4")->setText(QStringLiteral("x"));
    // A save dialog confirmed with no name: nothing is written, the mark stays.
    m_fake->fileDialogs.choose(QString());
    trigger("fileSaveAs");
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    QVERIFY(m_fake->messages.shown.isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TestForm1Files::shortcutsReachTheCommands()
{
    showForm();
    auto *input = m_form->findChild<QPlainTextEdit *>(QStringLiteral("Text5"));
    // The focus is in the input box, where the user types. The keys must still reach the menu
    // commands from there and not be swallowed by the editor.
    input->setFocus();
    m_fake->fileDialogs.cancel();
    QTest::keyClick(input, Qt::Key_S, Qt::ControlModifier);
    m_fake->fileDialogs.cancel();
    QTest::keyClick(input, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(m_fake->fileDialogs.requests.size(), 2);
    QCOMPARE(m_fake->fileDialogs.requests.at(0).kind, FileDialogRequest::Kind::Save);
    QCOMPARE(m_fake->fileDialogs.requests.at(1).kind, FileDialogRequest::Kind::Open);
}

// The kind column selects the setup in loadFailures and the reason is the phrase the message must
// contain. Adding a kind needs a branch there as well, unless the file is simply to be missing.
void TestForm1Files::loadFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a file that does not exist") << QStringLiteral("missing") << QStringLiteral("文件不存在");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("文件夹");
    QTest::newRow("an empty file") << QStringLiteral("empty") << QStringLiteral("文件是空的");
    QTest::newRow("only one field") << QStringLiteral("one field") << QStringLiteral("没有会议记录");
    QTest::newRow("cut short inside the speakers list")
        << QStringLiteral("cut list") << QStringLiteral("文件在发言名单中间就结束了");
    QTest::newRow("no permission to read") << QStringLiteral("unreadable") << QStringLiteral("没有读取权限");
    // A sparse file: one byte over the limit costs no disk.
    QTest::newRow("a file over 256 MB") << QStringLiteral("huge") << QStringLiteral("文件太大（超过 256 MB）");
#ifdef Q_OS_LINUX
    QTest::newRow("a pipe, which would never end") << QStringLiteral("pipe") << QStringLiteral("不是普通的文件");
    QTest::newRow("a device") << QStringLiteral("device") << QStringLiteral("不是普通的文件");
#endif
}

void TestForm1Files::loadFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QString file = path(QStringLiteral("r.txt"));
    if (kind == QStringLiteral("folder")) {
        file = path(QStringLiteral("folder.txt"));
        QVERIFY(QDir().mkdir(file));
    } else if (kind == QStringLiteral("empty")) {
        QVERIFY(writeAll(file, QByteArray()));
    } else if (kind == QStringLiteral("one field")) {
        // A single complete field. The file is well formed as far as it goes, yet it has to be
        // refused, since loading it would replace the list and leave the record in doubt.
        QVERIFY(writeAll(file, QByteArray("\"only the speakers\"\r\n")));
    } else if (kind == QStringLiteral("cut list")) {
        QVERIFY(writeAll(file, QByteArray("\"France\r\nChi")));
    } else if (kind == QStringLiteral("unreadable")) {
        QVERIFY(writeAll(file, initialFile));
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    } else if (kind == QStringLiteral("huge")) {
        QFile huge(file);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 268,435,457 bytes, one more than the limit, so a comparison that is off by one would let
        // it through.
        QVERIFY(huge.resize(256LL * 1024 * 1024 + 1));
    } else if (kind == QStringLiteral("pipe")) {
#ifdef Q_OS_LINUX
        // Opening a pipe for reading waits until someone writes to it. The load has to find out
        // what kind of file it is first, or the test would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    } else if (kind == QStringLiteral("device")) {
        // A link to a device that delivers bytes without end, so a load that simply read to the
        // end of the file would not return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    }
    setTexts(QStringLiteral("list"), QStringLiteral("record"));
    // setTexts() has just set the mark. It is cleared by hand so that the last check can tell
    // whether the failed load set it again.
    m_form->recordChanged = 0;

    // The superuser may read files whatever their permissions say, which would defeat the
    // unreadable row. The object is kept for the rest of the function so that it covers the load.
    WithoutPermissionOverride asAnOperator;
    m_fake->fileDialogs.choose(file);
    trigger("fileOpen");

    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage &message = m_fake->messages.shown.at(0);
    QCOMPARE(message.title, QStringLiteral("错误！"));
    QCOMPARE(message.style, 48);
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(file)), qPrintable(message.text));
    QVERIFY2(message.text.contains(reason), qPrintable(message.text));
    // Neither text was touched, not even the speakers list of a file that
    // ends after its first field.
    QCOMPARE(list(), QStringLiteral("list"));
    QCOMPARE(record(), QStringLiteral("record"));
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
}

// The notReason column guards against blaming a full disk for another error. The kind column
// selects the setup in saveFailures, as in loadFailures.
void TestForm1Files::saveFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // What the message must not say: a cause that was not the cause.
    QTest::addColumn<QString>("notReason");
    // What the message says of the old file: "whole" (unchanged), "cut" (a
    // write in place emptied it) or "none" (there was none).
    QTest::addColumn<QString>("oldFile");

    const QString full = QStringLiteral("磁盘已满");
    const QString whole = QStringLiteral("whole");
    const QString cut = QStringLiteral("cut");
    const QString none = QStringLiteral("none");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("文件夹，不是文件") << full << whole;
    QTest::newRow("a folder that does not exist")
        << QStringLiteral("no folder") << QStringLiteral("文件夹不存在") << full << whole;
    // The only row where no old file exists, so the message must not claim that one was left
    // unchanged.
    QTest::newRow("a new file in a read-only folder")
        << QStringLiteral("new file in read-only folder") << QStringLiteral("没有写入权限：不能在该文件夹中新建文件")
        << full << none;
    QTest::newRow("a read-only file") << QStringLiteral("read-only file") << QStringLiteral("只读") << full << whole;
#ifdef Q_OS_LINUX
    QTest::newRow("a pipe, which would block")
        << QStringLiteral("pipe") << QStringLiteral("不是普通的文件") << full << whole;
    // The write fails inside the save itself, through the temporary file.
    QTest::newRow("a file-size limit") << QStringLiteral("size limit")
                                       << QStringLiteral("文件太大：超出了系统允许的文件大小上限") << full << whole;
    // Refused before the file is emptied: the save would not fit.
    QTest::newRow("a file-size limit while writing in place")
        << QStringLiteral("size limit in place") << QStringLiteral("文件太大：超出了系统允许的文件大小上限") << full
        << whole;
#endif
}

void TestForm1Files::saveFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(QString, notReason);
    QFETCH(QString, oldFile);

    QString file = path(QStringLiteral("r.txt"));
    // Fifteen bytes, well under the 64-byte limit set further down, and unlike anything the save
    // would write.
    const QByteArray old("\"old\"\r\n\"file\"\r\n");
    QString lockedFolder;
    if (kind == QStringLiteral("folder")) {
        file = path(QStringLiteral("folder.txt"));
        QVERIFY(QDir().mkdir(file));
    } else if (kind == QStringLiteral("no folder")) {
        file = path(QStringLiteral("gone/r.txt"));
    } else if (kind == QStringLiteral("new file in read-only folder") ||
        kind == QStringLiteral("size limit in place")) {
        lockedFolder = path(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(lockedFolder));
        file = lockedFolder + QStringLiteral("/r.txt");
        if (kind == QStringLiteral("size limit in place"))
            QVERIFY(writeAll(file, old));
        // Without write permission on the folder no temporary file can be made in it, while a file
        // already there can still be written. With an old file this forces the write in place, and
        // without one the save has no way to succeed.
        QVERIFY(QFile::setPermissions(lockedFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (kind == QStringLiteral("read-only file")) {
        QVERIFY(writeAll(file, old));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    } else if (kind == QStringLiteral("pipe")) {
#ifdef Q_OS_LINUX
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    } else if (kind == QStringLiteral("size limit")) {
        QVERIFY(writeAll(file, old));
    }
    // Gives the folder its write permission back so that the temporary folder can be deleted. As a
    // guard it also runs when a check or QSKIP leaves the function early.
    const auto unlock = qScopeGuard([&] {
        if (!lockedFolder.isEmpty())
            QFile::setPermissions(
                lockedFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    // Longer than the file-size limit of the rows that set one.
    box("Text4")->setText(QStringLiteral("unsaved ") + QString(200, QLatin1Char('x')));

    {
        // The inner block confines the dropped privileges and the size limit to the save. The
        // checks after it read files and list folders without them.
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        // Created only in the two size-limit rows but declared out here, since inside the if it
        // would be gone before the save runs.
        std::unique_ptr<FileSizeLimit> limit;
        if (kind.startsWith(QStringLiteral("size limit"))) {
            // The record is 8 + 200 = 208 characters long, so the save cannot fit in 64 bytes.
            limit = std::make_unique<FileSizeLimit>(64);
            QVERIFY(limit->isSet());
        }
        m_fake->fileDialogs.choose(file);
        trigger("fileSaveAs");
    }

    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage &message = m_fake->messages.shown.at(0);
    QCOMPARE(message.title, QStringLiteral("错误！"));
    QCOMPARE(message.style, 48);
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(file)), qPrintable(message.text));
    QVERIFY2(message.text.contains(reason), qPrintable(message.text));
    QVERIFY2(!message.text.contains(notReason), qPrintable(message.text));
    // Both directions are checked. The sentence is also expected where the path is a folder, a
    // pipe or lies in a missing folder, because nothing on disk was touched there either.
    QCOMPARE(message.text.contains(QStringLiteral("原有的文件没有改动")), oldFile == QStringLiteral("whole"));
    // The text is still unsaved, so the mark has to survive the failure. Otherwise closing the
    // window would lose the record without a question.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    // Only a regular file is read back. Reading the pipe would block, and a folder or a missing
    // file has no content to compare.
    if (QFileInfo(file).isFile()) {
        if (oldFile == QStringLiteral("whole"))
            QCOMPARE(readAll(file), old);
        else
            QVERIFY(readAll(file) != old);
        // No temporary file was left beside it.
        QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("r.txt")});
    }
}

// Where the folder allows it, the old file is replaced only once the new
// one is whole; where it allows no new file, or no replacing of this one,
// the file is written in place.
void TestForm1Files::saveWherever_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("a writable folder: replaced safely") << QStringLiteral("writable") << false;
    QTest::newRow("a writable file in a read-only folder (555)") << QStringLiteral("read-only") << true;
#ifdef Q_OS_LINUX
    QTest::newRow("someone else's world-writable file in a sticky folder") << QStringLiteral("sticky") << true;
#endif
}

void TestForm1Files::saveWherever()
{
    QFETCH(QString, folder);
    QFETCH(bool, inPlace);

    const QString dir = path(QStringLiteral("place"));
    QVERIFY(QDir().mkdir(dir));
    const QString file = dir + QStringLiteral("/r.txt");
    // 1000 old bytes against 12 new ones: each text is one two-byte character, with two quotes and
    // CR LF. A write in place that did not shorten the file would leave old bytes behind.
    QVERIFY(writeAll(file, QByteArray(1000, 'o')));
    // The folder must be writable again before it can be deleted, also when the test ends early.
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    if (folder == QStringLiteral("read-only")) {
        QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (folder == QStringLiteral("sticky")) {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0)
            QSKIP("a file and a folder owned by someone else can only be made by the superuser");
        // nobody's file, world-writable, in nobody's folder with the sticky
        // bit: anyone may write the file, only its owner may replace it.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        if (::chown(QFile::encodeName(file).constData(), 65534, 65534) != 0 ||
            ::chown(QFile::encodeName(dir).constData(), 65534, 65534) != 0)
            QSKIP("this system does not let the superuser give files to another user");
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 01777), 0);
#endif
    }
    // Taken before the save for comparison afterwards: the same number means the file was written
    // in place, another one that it was replaced.
    const qulonglong inodeBefore = inodeOf(file);
    setTexts(u16(u"甲"), u16(u"乙"));

    {
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        m_fake->fileDialogs.choose(file);
        trigger("fileSaveAs");
    }

    // value(0) gives an empty message when the list is empty, where at(0) would assert.
    QVERIFY2(m_fake->messages.shown.isEmpty(), qPrintable(m_fake->messages.shown.value(0).text));
    QCOMPARE(readAll(file), record::recordFileBytes(u16(u"甲"), u16(u"乙")));
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
#ifdef Q_OS_UNIX
    QCOMPARE(inodeOf(file) == inodeBefore, inPlace);
#endif
    // Holds for both ways of saving: neither a temporary file nor the safety copy may stay beside
    // the record file.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("r.txt")});
#ifdef Q_OS_UNIX
    // Before a file is emptied in place, its old bytes are kept in the data
    // folder; a safe replacement needs no copy. (A read-only folder takes
    // new files on Windows, where nothing is written in place.)
    const QStringList copies = QDir(path(QStringLiteral("data"))).entryList(QDir::Files);
    // For a safe replacement the data folder may not even exist. Listing it then gives an empty
    // list, which counts as no copies.
    QCOMPARE(copies.size(), inPlace ? 1 : 0);
    if (inPlace)
        QCOMPARE(readAll(path(QStringLiteral("data/")) + copies.front()), QByteArray(1000, 'o'));
#endif
}

// The causes are read off the system's real errors.
void TestForm1Files::fileProblemsFromTheSystem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("problem");

    QTest::newRow("a folder that does not exist") << QStringLiteral("no folder") << int(FileProblem::FolderMissing);
    QTest::newRow("a read-only folder") << QStringLiteral("read-only folder") << int(FileProblem::NoPermission);
#ifdef Q_OS_LINUX
    QTest::newRow("a full disk (/dev/full)") << QStringLiteral("full") << int(FileProblem::DiskFull);
    QTest::newRow("a file-size limit") << QStringLiteral("size limit") << int(FileProblem::FileTooLarge);
#endif
#ifdef Q_OS_WIN
    // Another program has the file open and shares it with nobody, as
    // editors on Windows do.
    QTest::newRow("a file another program holds") << QStringLiteral("held") << int(FileProblem::InUse);
#endif
    QTest::newRow("no error text") << QStringLiteral("none") << int(FileProblem::Other);
}

// Each branch provokes a real failure and keeps the text Qt reports for it, and fileProblem() then
// has to recognise the cause from that text alone. The last row matches no branch, so errorText
// stays as constructed and must map to Other.
void TestForm1Files::fileProblemsFromTheSystem()
{
    QFETCH(QString, kind);
    QFETCH(int, problem);

    QString errorText;
    if (kind == QStringLiteral("no folder")) {
        QFile file(path(QStringLiteral("gone/r.txt")));
        QVERIFY(!file.open(QIODevice::WriteOnly));
        errorText = file.errorString();
    } else if (kind == QStringLiteral("read-only folder")) {
        const QString folder = path(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        QFile file(folder + QStringLiteral("/r.txt"));
        QVERIFY(!file.open(QIODevice::WriteOnly));
        errorText = file.errorString();
#ifdef Q_OS_WIN
    } else if (kind == QStringLiteral("held")) {
        const QString held = path(QStringLiteral("held.txt"));
        // The third argument is the share mode. With 0, nobody else may open the file while this
        // handle is open, so the QFile below is refused.
        const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(held).utf16()),
            GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(handle != INVALID_HANDLE_VALUE);
        // Closes the handle on every way out. Windows would not let cleanup() delete the file
        // while it is held like this.
        const auto closeHandle = qScopeGuard([handle] { CloseHandle(handle); });
        QFile file(held);
        QVERIFY(!file.open(QIODevice::WriteOnly));
        errorText = file.errorString();
#endif
    } else if (kind == QStringLiteral("full") || kind == QStringLiteral("size limit")) {
        QFile file(kind == QStringLiteral("full") ? QStringLiteral("/dev/full") : path(QStringLiteral("big.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The limit must live until after the flushes. It is 10 bytes for the ordinary file, and
        // unlimited for /dev/full, where the device itself does the refusing.
        FileSizeLimit limit(kind == QStringLiteral("full") ? FileSizeLimit::unlimited : 10);
        // All 100 bytes are accepted because QFile only puts them in its buffer. The system sees
        // them at the flush, so the errors can appear only there.
        QVERIFY(file.write(QByteArray(100, 'x')) == 100);
        // The first write is cut short without a cause; the next one fails
        // with it.
        QVERIFY(!file.flush());
        QVERIFY(!file.flush());
        errorText = file.errorString();
    }
    QCOMPARE(int(fileProblem(errorText)), problem);
}

// answers: the message box answer, then "file" (a file chosen in the save
// dialog) or "cancel" (the dialog cancelled), if the dialog comes.
void TestForm1Files::closing_data()
{
    // The last three columns are outcomes: whether the question appears, whether the program ends,
    // and whether the file exists afterwards. An empty dialog column means that no save dialog may
    // come.
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("written");

    const int none = 0;
    QTest::newRow("nothing changed: no question") << false << none << QString() << false << true << false;
    QTest::newRow("Cancel (also Esc and the close box)")
        << true << MessageAnswer::Cancel << QString() << true << false << false;
    QTest::newRow("No: ends without writing") << true << MessageAnswer::No << QString() << true << true << false;
    QTest::newRow("Yes, file chosen: writes and ends")
        << true << MessageAnswer::Yes << QStringLiteral("file") << true << true << true;
    QTest::newRow("Yes, dialog cancelled: stays open")
        << true << MessageAnswer::Yes << QStringLiteral("cancel") << true << false << false;
    // Ok is none of the three answers offered. Treating it like Yes errs on the side of keeping
    // the record.
    QTest::newRow("any other answer counts as Yes")
        << true << MessageAnswer::Ok << QStringLiteral("file") << true << true << true;
}

// Runs one closing from start to finish: change, question, perhaps the save dialog, then the end
// of the program or a window that stays open.
void TestForm1Files::closing()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(QString, dialog);
    QFETCH(bool, asked);
    QFETCH(bool, ends);
    QFETCH(bool, written);

    const QString file = path(QStringLiteral("closing.txt"));
    showForm();
    if (changed)
        box("Text1")->setText(QStringLiteral("changed"));
    // The answers must be queued before close(), which asks and acts on the answer before it
    // returns.
    m_fake->messages.answers = {answer};
    if (dialog == QStringLiteral("file"))
        m_fake->fileDialogs.choose(file);
    else if (dialog == QStringLiteral("cancel"))
        m_fake->fileDialogs.cancel();

    m_form->close();

    QCOMPARE(m_fake->messages.shown.size(), asked ? 1 : 0);
    if (asked) {
        const ShownMessage &question = m_fake->messages.shown.at(0);
        QCOMPARE(question.text, closingQuestion);
        QCOMPARE(question.title, QString()); // shows "Quorix"
        QCOMPARE(question.style, 67);
        // Enter answers 是, and the record is saved.
        QCOMPARE(messageBoxLayout(question.style).defaultButton, QMessageBox::Yes);
    }
    QCOMPARE(m_fake->fileDialogs.requests.size(), dialog.isEmpty() ? 0 : 1);
    if (!dialog.isEmpty())
        QCOMPARE(m_fake->fileDialogs.requests.at(0).kind, FileDialogRequest::Kind::Save);
    // Counts how often the program was told to end, so a second request would fail as well. The
    // window must be visible in exactly the cases where the program goes on.
    QCOMPARE(m_fake->program.ended, ends ? 1 : 0);
    QCOMPARE(m_form->isVisible(), !ends);
    QCOMPARE(QFile::exists(file), written);
    if (written) {
        // Only the speakers list was changed, so the second field holds the record text from
        // start-up.
        QCOMPARE(readAll(file), QByteArray("\"changed\"\r\n\"") + cp936::encode(u16(u"<会议记录>\r\n")) + "\"\r\n");
        QCOMPARE(m_form->recordChanged, std::int16_t(0));
    } else {
        // Answering No ends the program without clearing the mark, since nothing was saved.
        QCOMPARE(m_form->recordChanged, std::int16_t(changed ? -1 : 0));
    }
}

void TestForm1Files::cancelledClosingAsksAgain()
{
    showForm();
    box("Text4")->setText(QStringLiteral("x"));
    // One answer per close(). Yes leads to a save dialog that is cancelled, so the window stays.
    // Cancel keeps it open directly, and No ends the program. The count of three messages shows
    // that an abandoned closing does not silence the next question.
    m_fake->messages.answers = {MessageAnswer::Yes, MessageAnswer::Cancel, MessageAnswer::No};
    m_fake->fileDialogs.cancel();
    m_form->close();
    m_form->close();
    QCOMPARE(m_fake->program.ended, 0);
    m_form->close();
    QCOMPARE(m_fake->messages.shown.size(), 3);
    QCOMPARE(m_fake->program.ended, 1);

    // After a save, closing asks nothing until the next change. The window
    // goes before the services it was given.
    m_form.reset();
    // New services start with empty lists and counters, so the checks below see only what happens
    // from here on.
    m_fake = std::make_unique<FakeServices>();
    m_form = std::make_unique<Form1>(m_fake->services());
    showForm();
    box("Text4")->setText(QStringLiteral("x"));
    m_fake->fileDialogs.choose(path(QStringLiteral("saved.txt")));
    trigger("fileSaveAs");
    m_form->close();
    QVERIFY(m_fake->messages.shown.isEmpty());
    QCOMPARE(m_fake->program.ended, 1);
}

void TestForm1Files::failedSaveOnClosingKeepsTheWindowOpen()
{
    showForm();
    box("Text4")->setText(QStringLiteral("precious"));
    // A folder stands where the file should go, which makes the save fail after the user has
    // already answered Yes.
    const QString folder = path(QStringLiteral("a folder.txt"));
    QVERIFY(QDir().mkdir(folder));
    m_fake->messages.answers = {MessageAnswer::Yes};
    m_fake->fileDialogs.choose(folder);
    m_form->close();

    // The question comes first and the error second, so the error is found at index 1.
    QCOMPARE(m_fake->messages.shown.size(), 2);
    QCOMPARE(m_fake->messages.shown.at(1).title, QStringLiteral("错误！"));
    QCOMPARE(m_fake->program.ended, 0);
    QVERIFY(m_form->isVisible());
    QCOMPARE(record(), QStringLiteral("precious"));
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
}

// The tray menu's exit, say, while the closing question is still open.
void TestForm1Files::closeDuringTheQuestionIsRefused()
{
    // Stands in for the message boxes and closes the form again from inside the first question. If
    // that inner close were to ask too, a second text would be recorded. It answers No, so the
    // outer close can finish and end the program once.
    class ClosingAgain final : public MessageBoxes {
    public:
        int show(QWidget *, const QString &text, const QString &, int) override
        {
            texts.append(text);
            // Closes again only on the first call, so the test ends with a failed comparison and
            // not in endless recursion if the form does ask twice.
            if (texts.size() == 1)
                form->close();
            return MessageAnswer::No;
        }
        Form1 *form = nullptr;
        QStringList texts;
    } boxes;

    Services services = m_fake->services();
    services.messages = &boxes;
    m_form = std::make_unique<Form1>(services);
    // Set after construction because each needs the other: the form takes its services, boxes
    // among them, when it is built.
    boxes.form = m_form.get();
    showForm();
    box("Text4")->setText(QStringLiteral("x"));
    m_form->close();
    QCOMPARE(boxes.texts, QStringList{closingQuestion});
    QCOMPARE(m_fake->program.ended, 1);
    // The form holds a pointer to the local boxes, so it has to go before the function returns and
    // boxes with it.
    m_form.reset();
}

void TestForm1Files::everyWayOfClosingAsks_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("退出程序 (Ctrl+X) from the input box") << QStringLiteral("ctrl+x");
    QTest::newRow("the window system's close") << QStringLiteral("window");
    QTest::newRow("close() while hidden in the tray") << QStringLiteral("hidden");
}

void TestForm1Files::everyWayOfClosingAsks()
{
    QFETCH(QString, way);

    showForm();
    box("Text4")->setText(QStringLiteral("x"));
    m_fake->messages.answers = {MessageAnswer::Cancel, MessageAnswer::No};
    // The first pass is answered Cancel and the second No. After pass 0 there is one message and
    // no ending, after pass 1 two messages and one ending, so the expected count of endings equals
    // attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (way == QStringLiteral("ctrl+x")) {
            auto *input = m_form->findChild<QPlainTextEdit *>(QStringLiteral("Text5"));
            input->setFocus();
            // Ctrl+X is the usual key for cutting text in an editor. Here it must close the window
            // although the focus is in one.
            QTest::keyClick(input, Qt::Key_X, Qt::ControlModifier);
        } else if (way == QStringLiteral("window")) {
            QVERIFY(m_form->windowHandle());
            // Goes through the native window and not through the widget's close(), as the close
            // box in the title bar does.
            m_form->windowHandle()->close();
        } else {
            // The tray case: close() must ask even though there is no visible window for it to
            // hide.
            m_form->hide();
            m_form->close();
        }
        QCOMPARE(m_fake->messages.shown.size(), attempt + 1);
        QCOMPARE(m_fake->messages.shown.at(attempt).text, closingQuestion);
        QCOMPARE(m_fake->program.ended, attempt);
    }
}

// Two boxes and four keys give eight rows. The modifiers travel as int and are turned back into
// Qt's type when the key is sent.
void TestForm1Files::lineBreaksReachTheFileAsCrLf_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<int>("modifiers");

    for (const char *name : {"Text1", "Text4"}) {
        const QString boxName = QLatin1String(name);
        QTest::newRow(qPrintable(boxName + QStringLiteral(" Enter"))) << boxName << int(Qt::NoModifier);
        QTest::newRow(qPrintable(boxName + QStringLiteral(" Shift+Enter"))) << boxName << int(Qt::ShiftModifier);
        QTest::newRow(qPrintable(boxName + QStringLiteral(" Ctrl+Enter"))) << boxName << int(Qt::ControlModifier);
        QTest::newRow(qPrintable(boxName + QStringLiteral(" keypad Enter")))
            << boxName << int(Qt::KeypadModifier | Qt::ShiftModifier);
    }
}

void TestForm1Files::lineBreaksReachTheFileAsCrLf()
{
    QFETCH(QString, boxName);
    QFETCH(int, modifiers);

    showForm();
    auto *edit = m_form->findChild<QPlainTextEdit *>(boxName);
    TextBox *text = box(qPrintable(boxName));
    text->setText(QString());
    edit->setFocus();
    // The keypad flag decides which key is sent, since Qt has separate codes for the two:
    // Key_Enter on the keypad and Key_Return on the main block.
    const bool keypad = modifiers & Qt::KeypadModifier;
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTest::keyClick(edit, keypad ? Qt::Key_Enter : Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(edit, QStringLiteral("cd"));
    // Checked in the box first, then in the file. A failure here points to the key handling, one
    // further down to the saving.
    QCOMPARE(text->text(), QStringLiteral("ab\r\ncd"));

    m_fake->fileDialogs.choose(path(QStringLiteral("r.txt")));
    trigger("fileSaveAs");
    // The quoted text is searched for anywhere in the file, so the same check fits the list, which
    // is the first field, and the record, which is the second.
    QVERIFY(readAll(path(QStringLiteral("r.txt"))).contains("\"ab\r\ncd\"\r\n"));
}

void TestForm1Files::undoInTheInputBoxAfterASubmit()
{
    showForm();
    auto *input = m_form->findChild<QPlainTextEdit *>(QStringLiteral("Text5"));
    input->setFocus();
    // Any warning printed from here on fails the test, so an undo that leaves the box in order but
    // makes Qt complain is noticed as well.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    QTest::keyClicks(input, QStringLiteral("first"));
    QTest::keyClick(input, Qt::Key_Return);
    const QString afterSubmit = record();
    // Only the end is compared, because submitting puts more than the typed text into the record.
    QVERIFY(afterSubmit.endsWith(QStringLiteral("first")));
    // More undos than one, to get past any steps left from before the submit. None of them may
    // bring "first" back into the box or take it out of the record.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box("Text5")->text(), QString());
    QCOMPARE(record(), afterSubmit);

    // Ctrl+Enter in the emptied box, then undo: still nothing, still quiet.
    QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box("Text5")->text(), QString());

    // Undo still works for what is being typed.
    QTest::keyClicks(input, QStringLiteral("second"));
    // Ctrl+Enter starts a new line in the input box, whereas plain Enter above submitted it. The
    // box holds second, CR LF, line before the undo.
    QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(input, QStringLiteral("line"));
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    // How much one undo takes back is left open. It must remove something and must leave "second"
    // in place.
    QVERIFY(box("Text5")->text() != QStringLiteral("second\r\nline"));
    QVERIFY(box("Text5")->text().startsWith(QStringLiteral("second")));
    QCOMPARE(record(), afterSubmit);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestForm1Files)
#include "tst_form1files.moc"
