/*
 * Checks how a module shows open and save dialogs and what it remembers between them, and how a
 * dialog request becomes a configured QFileDialog. Before each test, init() builds new fakes and a
 * module that works through them. A test queues an answer with choose(), cancel() or the answers
 * list, shows a dialog, then compares the recorded requests, the return value and the remembered
 * path. The answer must be queued before the dialog is shown. The tests near the end need no
 * module object: they fill a FileDialogRequest by hand and pass it, or a prepared filter, to the
 * free functions that serve Qt's dialog.
 */
#include "FakeServices.h"

#include "platform/ModuleAddIn2.h"
#include "platform/QtFileDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quorix;

namespace {

// Descriptions and patterns alternate, with a bar between them. The descriptions use full-width
// parentheses, while the filter offered for an empty setting uses plain ones, so a comparison can
// tell which of the two a request carries.
const QString configuredFilter = QStringLiteral("文本文件（*.txt）|*.txt|所有文件（*.*）|*.*");

// Gives a string of length one that holds U+0000. QString compares by length and not up to the
// first null, so an expected value built from these also checks how many nulls stand at the end.
QString nul()
{
    return QString(QChar(0));
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the test of the same name then runs once for each row, with init() before each run.
class TestModuleAddIn2 : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readingDoesNotInitialise();
    void firstWriteInitialisesOnce();
    void firstDialogInitialises();
    void prepareFilter_data();
    void prepareFilter();
    void requests_data();
    void requests();
    void stateAcrossDialogs_data();
    void stateAcrossDialogs();
    void defaultExtension_data();
    void defaultExtension();
    void existingFileOpensAsItIs_data();
    void existingFileOpensAsItIs();
    void emptyPathFromTheDialog();
    void quickDialogIsShownOnceMore_data();
    void quickDialogIsShownOnceMore();
    void longRememberedPathIsStillOffered();

    void fileTypes_data();
    void fileTypes();
    void startFolder_data();
    void startFolder();
    void qtDialogShowsTheTypesExactly();
    void qtDialogOffersTheInitialName();
    void qtOpenDialogKeepsAnExistingName();

private:
    // Declared before the module so that it is destroyed after it: the module is given pointers to
    // the dialogs and the tick count inside this object.
    std::unique_ptr<FakeServices> m_fake;
    std::unique_ptr<ModuleAddIn2> m_module;
};

// The fakes are made first because the module's constructor takes their addresses. New objects for
// each run mean that no remembered path, queued answer or recorded request reaches the next row.
void TestModuleAddIn2::init()
{
    m_fake = std::make_unique<FakeServices>();
    m_module = std::make_unique<ModuleAddIn2>(&m_fake->fileDialogs, &m_fake->tickCount);
}

// On a new module the getters give empty strings and leave initialised() false. Setting a value or
// showing a dialog is what starts the initialisation, as the next two tests show.
void TestModuleAddIn2::readingDoesNotInitialise()
{
    QCOMPARE(m_module->dialogFileName(), QString());
    QCOMPARE(m_module->dialogFilter(), QString());
    QVERIFY(!m_module->initialised());
}

void TestModuleAddIn2::firstWriteInitialisesOnce()
{
    m_module->setDialogDefaultExt(QStringLiteral("txt"));
    QVERIFY(m_module->initialised());
    // A later write must not run the initialisation again, which would
    // clear the extension just set.
    m_module->setDialogFilter(configuredFilter);
    m_module->setDialogFileName(QStringLiteral("/x/a.txt"));
    QCOMPARE(m_module->dialogFilter(), configuredFilter);
    QCOMPARE(m_module->dialogFileName(), QStringLiteral("/x/a.txt"));
    // A cancelled dialog still leaves its request in the list, so cancelling is enough when a test
    // wants to see what was asked for.
    m_fake->fileDialogs.cancel();
    m_module->showSaveDialog(nullptr);
    // The extension is read back from the request. If either later setter had run the
    // initialisation again, an empty string would stand here in place of txt.
    QCOMPARE(m_fake->fileDialogs.requests.at(0).defaultExtension, QStringLiteral("txt"));
}

// Shows a dialog with no setter called before it. The cancelled dialog returns 0, the module
// counts as initialised, and the request carries the all-files filter although no filter was
// configured.
void TestModuleAddIn2::firstDialogInitialises()
{
    m_fake->fileDialogs.cancel();
    QCOMPARE(m_module->showOpenDialog(nullptr), std::int16_t(0));
    QVERIFY(m_module->initialised());
    const FileDialogRequest &request = m_fake->fileDialogs.requests.at(0);
    QCOMPARE(request.defaultExtension, QString());
    QCOMPARE(request.filter, QStringLiteral("所有文件(*.*)") + nul() + QStringLiteral("*.*") + nul() + nul());
}

// The prepared form turns each bar into a null and adds two more at the end. The configured filter
// has three bars, so five nulls are expected in its result.
void TestModuleAddIn2::prepareFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("prepared");

    QTest::newRow("the program's two types") << configuredFilter
                                             << QStringLiteral("文本文件（*.txt）") + nul() + QStringLiteral("*.txt") +
            nul() + QStringLiteral("所有文件（*.*）") + nul() + QStringLiteral("*.*") + nul() + nul();
    QTest::newRow("empty offers all files, with plain parentheses")
        << QString() << QStringLiteral("所有文件(*.*)") + nul() + QStringLiteral("*.*") + nul() + nul();
    // The last bar becomes a null like the others and the two closing ones follow it, which makes
    // three in a row: a, null, *.a, null, null, null.
    QTest::newRow("a trailing bar") << QStringLiteral("a|*.a|")
                                    << QStringLiteral("a") + nul() + QStringLiteral("*.a") + nul() + nul() + nul();
}

// prepareFilter() is called on the class and not on m_module, so its result depends on the
// argument alone.
void TestModuleAddIn2::prepareFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, prepared);
    QCOMPARE(ModuleAddIn2::prepareFilter(filter), prepared);
}

void TestModuleAddIn2::requests_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("initialFileName");

    // The test sets a remembered path for both rows. The open dialog must not be given it, while
    // the save dialog gets it as the initial name.
    QTest::newRow("open: no initial name") << false << QStringLiteral("打开文件") << QString();
    QTest::newRow("save: the remembered path") << true << QStringLiteral("保存文件") << QStringLiteral("/r/a.txt");
}

void TestModuleAddIn2::requests()
{
    QFETCH(bool, save);
    QFETCH(QString, title);
    QFETCH(QString, initialFileName);

    m_module->setDialogFilter(configuredFilter);
    m_module->setDialogDefaultExt(QStringLiteral("txt"));
    m_module->setDialogFileName(QStringLiteral("/r/a.txt"));
    m_fake->fileDialogs.cancel();
    // Both dialogs run through the same checks below, so whatever the two rows do not list as
    // different must be equal for open and save.
    save ? m_module->showSaveDialog(nullptr) : m_module->showOpenDialog(nullptr);

    QCOMPARE(m_fake->fileDialogs.requests.size(), 1);
    const FileDialogRequest &request = m_fake->fileDialogs.requests.at(0);
    QCOMPARE(request.kind, save ? FileDialogRequest::Kind::Save : FileDialogRequest::Kind::Open);
    QCOMPARE(request.title, title);
    QCOMPARE(request.filter, ModuleAddIn2::prepareFilter(configuredFilter));
    // Stays 0 although the configured filter has two types: the module asks for no particular
    // type, and the dialog built from such a request starts on the first.
    QCOMPARE(request.filterIndex, 0);
    QCOMPARE(request.defaultExtension, QStringLiteral("txt"));
    QCOMPARE(request.initialFileName, initialFileName);
}

// Each step: "open:<path>", "save:<path>", "open:" or "save:" (cancelled).
// After the steps, a save dialog shows what it would offer.
void TestModuleAddIn2::stateAcrossDialogs_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("offered");
    // The folder both dialogs open in when they have no initial name.
    QTest::addColumn<QString>("lastFolder");

    // Folders at the root of the drive the test runs on: a dialog gives
    // back whole paths, which on Windows begin with a drive.
    const QString root = QDir::rootPath();
    const QString a = root + QStringLiteral("a");
    const QString b = root + QStringLiteral("b");
    const QString x = a + QStringLiteral("/x.txt");
    const QString y = b + QStringLiteral("/y.txt");
    const QString open = QStringLiteral("open:");
    const QString save = QStringLiteral("save:");
    QTest::newRow("before any file") << QStringList() << QString() << QString() << QString();
    QTest::newRow("after an open") << QStringList{open + x} << x << x << a;
    QTest::newRow("after a save") << QStringList{save + y} << y << y << b;
    QTest::newRow("the last of several") << QStringList{save + y, open + x} << x << x << a;
    // Cancelling clears the remembered name but keeps the folder. After saving /b/y.txt and
    // cancelling an open, the name and the offer are empty, yet the next dialog still gets /b as
    // its last folder.
    QTest::newRow("after a cancelled open") << QStringList{save + y, open} << QString() << QString() << b;
    QTest::newRow("after a cancelled save") << QStringList{open + x, save} << QString() << QString() << a;
}

void TestModuleAddIn2::stateAcrossDialogs()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, fileName);
    QFETCH(QString, offered);
    QFETCH(QString, lastFolder);

    m_module->setDialogFilter(configuredFilter);
    m_module->setDialogDefaultExt(QStringLiteral("txt"));
    for (const QString &step : std::as_const(steps)) {
        // For "open:C:/a/x.txt" this gives C:/a/x.txt, as section() without an end index returns
        // all that follows the first colon. For "open:" it gives an empty string, which marks a
        // cancelled step.
        const QString path = step.section(QLatin1Char(':'), 1); // the rest, a drive's ':' and all
        path.isEmpty() ? m_fake->fileDialogs.cancel() : m_fake->fileDialogs.choose(path);
        const std::int16_t chosen = step.startsWith(QStringLiteral("open")) ? m_module->showOpenDialog(nullptr)
                                                                            : m_module->showSaveDialog(nullptr);
        // The return value is -1 for a chosen file and 0 for a cancelled dialog, checked after
        // each step so that a failure shows up before the final state is compared.
        QCOMPARE(chosen, std::int16_t(path.isEmpty() ? 0 : -1));
    }
    // Must be read before the dialogs below, because cancelling them clears the remembered name.
    QCOMPARE(m_module->dialogFileName(), fileName);

    m_fake->fileDialogs.cancel();
    m_module->showSaveDialog(nullptr);
    QCOMPARE(m_fake->fileDialogs.requests.last().initialFileName, offered);
    // The folder may be written with the platform's own separators, so both sides are brought to
    // forward slashes before they are compared.
    QCOMPARE(QDir::fromNativeSeparators(m_fake->fileDialogs.requests.last().lastFolder), lastFolder);
    // The save dialog just cancelled has cleared the name. The open dialog must still receive the
    // same folder, which shows that the two kinds share one last folder and that cancelling leaves
    // it alone.
    m_fake->fileDialogs.cancel();
    m_module->showOpenDialog(nullptr);
    QCOMPARE(QDir::fromNativeSeparators(m_fake->fileDialogs.requests.last().lastFolder), lastFolder);
}

// The extension is added when the last part of the path has no dot. With txt configured, /r/notes
// becomes /r/notes.txt, and /r/notes.md stays as it is.
void TestModuleAddIn2::defaultExtension_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("added") << QStringLiteral("txt") << QStringLiteral("/r/notes") << QStringLiteral("/r/notes.txt");
    QTest::newRow("kept when there is one")
        << QStringLiteral("txt") << QStringLiteral("/r/notes.md") << QStringLiteral("/r/notes.md");
    // Looking for a dot in the whole path would find the one in v1.2 and leave the name bare. The
    // search has to begin after the last separator.
    QTest::newRow("a dot in the folder is no extension")
        << QStringLiteral("txt") << QStringLiteral("/r/v1.2/notes") << QStringLiteral("/r/v1.2/notes.txt");
    // The row runs on every platform, so a backslash must count as a separator even where the
    // system does not use it. Otherwise the dot in r.d would pass for an extension.
    QTest::newRow("Windows separators") << QStringLiteral("txt") << QStringLiteral("C:\\r.d\\notes")
                                        << QStringLiteral("C:\\r.d\\notes.txt");
    QTest::newRow("none configured") << QString() << QStringLiteral("/r/notes") << QStringLiteral("/r/notes");
}

void TestModuleAddIn2::defaultExtension()
{
    QFETCH(QString, extension);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);

    m_module->setDialogDefaultExt(extension);
    // The open dialog adds the extension here because the typed path names no existing file. For
    // an existing file it keeps the name, which existingFileOpensAsItIs() covers.
    for (const bool save : {false, true}) {
        m_fake->fileDialogs.choose(typed);
        // The dialogs return -1 for a chosen file, which QVERIFY takes as true, like any value
        // other than 0.
        QVERIFY(save ? m_module->showSaveDialog(nullptr) : m_module->showOpenDialog(nullptr));
        QCOMPARE(m_module->dialogFileName(), chosen);
    }
}

// files: what the folder holds ("name/" is a folder); typed: the name the
// dialog gives back.
void TestModuleAddIn2::existingFileOpensAsItIs_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("saved");

    const QString readme = QStringLiteral("README");
    const QString notes = QStringLiteral("notes");
    const QString notesTxt = QStringLiteral("notes.txt");
    // Opening takes the existing README as it is, and saving under the same name gives README.txt.
    // The check for an existing file belongs to the open dialog alone.
    QTest::newRow("README chosen in the all-files view")
        << QStringList{readme} << readme << readme << QStringLiteral("README.txt");
    // The exact name wins: with both files present, typing notes opens notes and not notes.txt.
    QTest::newRow("notes beside notes.txt") << QStringList{notes, notesTxt} << notes << notes << notesTxt;
    QTest::newRow("notes typed, only notes.txt there") << QStringList{notesTxt} << notes << notesTxt << notesTxt;
    QTest::newRow("notes typed, nothing there") << QStringList() << notes << notesTxt << notesTxt;
    // A check for mere existence would find the folder and try to open it. The name must belong to
    // a file, so notes still becomes notes.txt.
    QTest::newRow("a folder named notes is no file")
        << QStringList{QStringLiteral("notes/")} << notes << notesTxt << notesTxt;
    QTest::newRow("an existing name with an extension") << QStringList{notesTxt} << notesTxt << notesTxt << notesTxt;
}

void TestModuleAddIn2::existingFileOpensAsItIs()
{
    QFETCH(QStringList, files);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(QString, saved);

    // A real folder is needed because the result of opening depends on what is on the disk. It is
    // removed with its contents when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString &name : std::as_const(files)) {
        if (name.endsWith(QLatin1Char('/'))) {
            // mkdir() gets the name without its final slash: "notes/" makes the folder notes.
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        } else {
            QFile file(dir.filePath(name));
            // Opening for writing creates the empty file, and the QFile closes it at the end of
            // the block.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    m_module->setDialogDefaultExt(QStringLiteral("txt"));
    m_fake->fileDialogs.choose(dir.filePath(typed));
    QVERIFY(m_module->showOpenDialog(nullptr));
    QCOMPARE(m_module->dialogFileName(), dir.filePath(opened));
    // The same typed name again, now for saving. The opened path remembered from the first dialog
    // must have no effect on the result.
    m_fake->fileDialogs.choose(dir.filePath(typed));
    QVERIFY(m_module->showSaveDialog(nullptr));
    QCOMPARE(m_module->dialogFileName(), dir.filePath(saved));
}

// A dialog may report a choice and yet give no path. The open dialog then returns 0, as if
// cancelled, but the save dialog returns -1, so a caller of the save dialog can get -1 with an
// empty name. Both clear the remembered name.
void TestModuleAddIn2::emptyPathFromTheDialog()
{
    m_module->setDialogFileName(QStringLiteral("/a/x.txt"));
    m_fake->fileDialogs.choose(QString());
    QCOMPARE(m_module->showOpenDialog(nullptr), std::int16_t(0));
    QCOMPARE(m_module->dialogFileName(), QString());

    // The open dialog above cleared the name, so it is set again. Otherwise the last check would
    // pass without the save dialog doing anything.
    m_module->setDialogFileName(QStringLiteral("/a/x.txt"));
    m_fake->fileDialogs.choose(QString());
    QCOMPARE(m_module->showSaveDialog(nullptr), std::int16_t(-1));
    QCOMPARE(m_module->dialogFileName(), QString());
}

// A dialog that comes back in less than 20 ms is shown a second time, without its initial name.
// The rows at 19 and 20 ms fix the limit, and the row with two quick dialogs fixes that there is
// no third.
void TestModuleAddIn2::quickDialogIsShownOnceMore_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("firstTook");
    QTest::addColumn<quint32>("secondTook");
    QTest::addColumn<int>("calls");

    QTest::newRow("took 5 ms: shown again") << 1000u << 5u << 3000u << 2;
    QTest::newRow("took 19 ms: shown again") << 1000u << 19u << 3000u << 2;
    QTest::newRow("took 20 ms: once") << 1000u << 20u << 0u << 1;
    QTest::newRow("both quick: no third attempt") << 1000u << 0u << 0u << 2;
    // The unsigned count starts 5 below its wrap, so after 10 ms it reads 5. The difference 5 -
    // 0xFFFFFFFB, taken in 32 bits, is 10 and below the limit. Comparing the two readings directly
    // would go wrong here.
    QTest::newRow("tick count wraps, 10 ms: shown again") << 0xFFFFFFFBu << 10u << 3000u << 2;
    // The count goes from 0xFFFFFFFB to 35, and the 32-bit difference is 40. A wrap alone must not
    // make the dialog appear again.
    QTest::newRow("tick count wraps, 40 ms: once") << 0xFFFFFFFBu << 40u << 0u << 1;
}

void TestModuleAddIn2::quickDialogIsShownOnceMore()
{
    QFETCH(quint32, start);
    QFETCH(quint32, firstTook);
    QFETCH(quint32, secondTook);
    QFETCH(int, calls);

    // The elapsed time is taken from this fake count, so no test waits and the rows can start it
    // close to its wrap.
    m_fake->tickCount.now = start;
    m_module->setDialogFileName(QStringLiteral("/r/bad?name.txt"));
    // Two answers are queued even where one dialog is expected. The paths differ, so the
    // remembered name tells which answer the module kept.
    m_fake->fileDialogs.answers = {
        {1, QStringLiteral("/r/first.txt"), firstTook}, {1, QStringLiteral("/r/second.txt"), secondTook}};
    QVERIFY(m_module->showSaveDialog(nullptr));

    const auto &requests = m_fake->fileDialogs.requests;
    QCOMPARE(requests.size(), calls);
    QCOMPARE(requests.at(0).initialFileName, QStringLiteral("/r/bad?name.txt"));
    if (calls == 2) {
        // Only the initial name is cleared; the rest of the request stays.
        QCOMPARE(requests.at(1).initialFileName, QString());
        QCOMPARE(requests.at(1).title, requests.at(0).title);
        QCOMPARE(requests.at(1).filter, requests.at(0).filter);
        // The second answer replaces the first, even when the second dialog was quick as well.
        QCOMPARE(m_module->dialogFileName(), QStringLiteral("/r/second.txt"));
    } else {
        QCOMPARE(m_module->dialogFileName(), QStringLiteral("/r/first.txt"));
    }
}

void TestModuleAddIn2::longRememberedPathIsStillOffered()
{
    // The path has 3 + 300 + 4 = 307 characters, more than the 260 of Windows' MAX_PATH. It must
    // be offered and remembered whole, not cut or dropped.
    const QString longPath = QStringLiteral("/r/") + QString(300, QLatin1Char('a')) + QStringLiteral(".txt");
    m_module->setDialogFileName(longPath);
    m_fake->fileDialogs.choose(longPath);
    QCOMPARE(m_module->showSaveDialog(nullptr), std::int16_t(-1));
    // One request means that the long name went into the first dialog and led to no second
    // showing.
    QCOMPARE(m_fake->fileDialogs.requests.size(), 1);
    QCOMPARE(m_fake->fileDialogs.requests.at(0).initialFileName, longPath);
    QCOMPARE(m_module->dialogFileName(), longPath);
}

// The expected list is flat: each description is followed by its pattern.
void TestModuleAddIn2::fileTypes_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("types");

    QTest::newRow("the program's two types")
        << configuredFilter
        << QStringList{QStringLiteral("文本文件（*.txt）"), QStringLiteral("*.txt"), QStringLiteral("所有文件（*.*）"),
               QStringLiteral("*.*")};
    // Here b is followed directly by the closing nulls, so its pattern is empty and the pair is
    // left out. The pair before it stays.
    QTest::newRow("a description without a pattern is left out")
        << QStringLiteral("a|*.a|b") << QStringList{QStringLiteral("a"), QStringLiteral("*.a")};
    // A lone bar is used because prepareFilter() turns an empty filter into the all-files type,
    // which would give one type and not none.
    QTest::newRow("empty") << QStringLiteral("|") << QStringList();
}

void TestModuleAddIn2::fileTypes()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, types);

    QStringList flat;
    // The namespace must be written out: inside this class the plain name fileTypes means the test
    // slot, which hides the free function.
    for (const auto &[description, pattern] : quorix::fileTypes(ModuleAddIn2::prepareFilter(filter)))
        flat << description << pattern;
    QCOMPARE(flat, types);
}

// The order of choice is the initial name's folder, then the last folder, then documents. A folder
// that does not exist is passed over.
void TestModuleAddIn2::startFolder_data()
{
    QTest::addColumn<QString>("initialFileName");
    QTest::addColumn<QString>("lastFolder");
    // "initial": the initial name's folder; "last": the folder of the file
    // chosen last; "documents".
    QTest::addColumn<QString>("opensIn");

    const QString initial = QStringLiteral("initial");
    const QString last = QStringLiteral("last");
    const QString documents = QStringLiteral("documents");
    QTest::newRow("nothing chosen yet: documents") << QString() << QString() << documents;
    QTest::newRow("initial name: its folder") << QStringLiteral("a.txt") << QString() << initial;
    // The folder "gone" is not created in the test, so the initial name's folder cannot be used.
    // With no last folder either, documents is what remains.
    QTest::newRow("initial name in a folder that is gone: documents")
        << QStringLiteral("gone/a.txt") << QString() << documents;
    QTest::newRow("no initial name, a file chosen before: its folder") << QString() << last << last;
    QTest::newRow("the initial name comes first") << QStringLiteral("a.txt") << last << initial;
    QTest::newRow("the last folder is gone: documents") << QString() << QStringLiteral("gone") << documents;
}

void TestModuleAddIn2::startFolder()
{
    QFETCH(QString, initialFileName);
    QFETCH(QString, lastFolder);
    QFETCH(QString, opensIn);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Creates the one subfolder that the rows expect to find. The rows with "gone" depend on that
    // name being absent.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("last")));
    FileDialogRequest request;
    // An empty name has to stay empty. dir.filePath() would turn it into the temporary folder's
    // own path, and the request would seem to have an initial name.
    if (!initialFileName.isEmpty())
        request.initialFileName = dir.filePath(initialFileName);
    if (!lastFolder.isEmpty())
        request.lastFolder = dir.filePath(lastFolder);
    // Stands for the caller's documents folder. It is compared as text and is not created here.
    const QString documents = QStringLiteral("/home/chair/Documents");
    const QString expected = opensIn == QStringLiteral("initial") ? QFileInfo(dir.path()).absoluteFilePath()
        : opensIn == QStringLiteral("last") ? QFileInfo(dir.filePath(lastFolder)).absoluteFilePath()
                                            : documents;
    QCOMPARE(dialogStartFolder(request, documents), expected);
}

void TestModuleAddIn2::qtDialogShowsTheTypesExactly()
{
    for (const auto kind : {FileDialogRequest::Kind::Open, FileDialogRequest::Kind::Save}) {
        FileDialogRequest request;
        request.kind = kind;
        request.title = kind == FileDialogRequest::Kind::Open ? ModuleAddIn2::openTitle : ModuleAddIn2::saveTitle;
        request.filter = ModuleAddIn2::prepareFilter(configuredFilter);
        request.defaultExtension = QStringLiteral("txt");

        QTemporaryDir documents;
        QFileDialog dialog;
        configureFileDialog(dialog, request, documents.path());

        // Qt's own dialog gives its type box this object name. It is read directly because it
        // shows the text the user sees, which has to be the description without changes.
        auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(0), QStringLiteral("文本文件（*.txt）"));
        QCOMPARE(types->itemText(1), QStringLiteral("所有文件（*.*）"));
        QCOMPARE(types->currentIndex(), 0);
        // The box must show exactly the description, but Qt's filter string only has to begin with
        // it, which leaves room for the pattern after it.
        QVERIFY(dialog.selectedNameFilter().startsWith(QStringLiteral("文本文件（*.txt）")));

        QCOMPARE(dialog.windowTitle(), request.title);
        // Qt's dialog adds the extension only when saving; the module adds
        // it to an opened name that names no file.
        QCOMPARE(dialog.defaultSuffix(), kind == FileDialogRequest::Kind::Save ? QStringLiteral("txt") : QString());
        // This holds for opening too. With ExistingFile, Qt would refuse a typed notes when only
        // notes.txt is there, before the module could add the extension.
        QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
        QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        // The system's own dialog where there is one.
        QVERIFY(!dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.acceptMode(),
            kind == FileDialogRequest::Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // The request has no initial name and no last folder, so the dialog falls back to
        // documents. Comparing as QFileInfo lets two spellings of the same folder count as equal.
        QCOMPARE(QFileInfo(dialog.directory().absolutePath()), QFileInfo(documents.path()));
    }
}

void TestModuleAddIn2::qtDialogOffersTheInitialName()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.filter = ModuleAddIn2::prepareFilter(configuredFilter);
    request.initialFileName = folder.filePath(QStringLiteral("第一次会议.txt"));

    QFileDialog dialog;
    // The fallback folder does not matter here, since the initial name's folder exists and comes
    // first.
    configureFileDialog(dialog, request, QStringLiteral("/nonexistent"));
    QCOMPARE(QFileInfo(dialog.directory().absolutePath()), QFileInfo(folder.path()));
    // value(0) gives an empty string when nothing is selected, so a missing name fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(dialog.selectedFiles().value(0), request.initialFileName);
}

// An existing file without an extension, chosen in Qt's open dialog, comes
// back as it is; in the save dialog it gets the extension.
void TestModuleAddIn2::qtOpenDialogKeepsAnExistingName()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString readme = folder.filePath(QStringLiteral("README"));
    {
        QFile file(readme);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const auto kind : {FileDialogRequest::Kind::Open, FileDialogRequest::Kind::Save}) {
        FileDialogRequest request;
        request.kind = kind;
        request.filter = ModuleAddIn2::prepareFilter(configuredFilter);
        request.defaultExtension = QStringLiteral("txt");
        QFileDialog dialog;
        configureFileDialog(dialog, request, folder.path());
        // The name is selected after the dialog is configured, as a user would choose it.
        // selectedFiles() then adds the default suffix if one is set, which is so for saving
        // alone: README comes back as README or as README.txt.
        dialog.selectFile(readme);
        QCOMPARE(dialog.selectedFiles().value(0),
            kind == FileDialogRequest::Kind::Open ? readme : readme + QStringLiteral(".txt"));
    }
}

// Supplies main() with the application object that the QFileDialog tests need. The moc file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestModuleAddIn2)
#include "tst_moduleaddin2.moc"
