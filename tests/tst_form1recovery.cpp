// The main window's crash-recovery snapshot through scripted services: when
// it is written and removed, the offer after a run that did not end
// cleanly, failures, and instances side by side. Every test has a data
// folder of its own.

#include "FileBytes.h"
#include "Form1Fixture.h"
#include "KilledSave.h"
#include "PermissionOverride.h"

#include "common/CodePage936.h"
#include "record/RecordFile.h"
#include "recovery/Snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace quorix;

namespace {

const QString startList = QStringLiteral("<发言名单>\r\n");
const QString startRecord = QStringLiteral("<会议记录>\r\n");
const QString offerText = QStringLiteral("发现未保存的会议记录（03-05-2014 14:03:07）。是否恢复？");
const QString closingQuestion = QStringLiteral("会议记录已经更改。是否保存？");

// Another instance of the program beside the fixture's: its own window and
// services, the same data folder.
struct Instance {
    explicit Instance(const QString &folder, QList<int> answers = {})
    {
        fake.snapshots.path = folder;
        fake.messages.answers = std::move(answers);
        form = std::make_unique<Form1>(fake.services());
        form->startRecovery();
    }
    ~Instance() { form.reset(); }
    TextBox *box(const char *name) const { return form->findChild<TextBox *>(QLatin1String(name)); }

    FakeServices fake;
    std::unique_ptr<Form1> form;
};

} // namespace

class TestForm1Recovery : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aChangeIsWrittenWhenTheWaitEnds_data();
    void aChangeIsWrittenWhenTheWaitEnds();
    void typingWritesOnceAWait();
    void nothingChangedWritesNothing();
    void theInputBoxIsKept();
    void aSaveKeepsWhatIsStillTyped();
    void save_data();
    void save();
    void closing_data();
    void closing();
    void offerAfterACrash_data();
    void offerAfterACrash();
    void aSpeechInProgressComesBack_data();
    void aSpeechInProgressComesBack();
    void unreadableSnapshotIsKeptNotOffered_data();
    void unreadableSnapshotIsKeptNotOffered();
    void unwritableFolderIsToldOnce();
    void failedWritesAreToldOnce();
    void twoInstancesKeepTheirOwn();
    void theFolderWaitsForTheFirstPicture_data();
    void theFolderWaitsForTheFirstPicture();
    void closedBeforeTheFirstPictureLeavesNothing();
    void aWindowThatNeverShowsStartsAfterAMoment();
    void aSaveInPlaceThatNeverEndedIsToldOnce();

private:
    QString folder() const { return m_dir->filePath(QStringLiteral("data/Quorix")); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void start()
    {
        m_fake->snapshots.path = folder();
        m_form->startRecovery();
    }
    // Snapshot files of every instance, by name (not the new files a
    // writer is still making).
    QStringList snapshots() const
    {
        return QDir(folder()).entryList(
            {QStringLiteral("snapshot-*.txt"), QStringLiteral("snapshot-*.json")}, QDir::Files, QDir::Name);
    }
    QStringList everything() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    // The one snapshot there is, or the backup `name`, with its header.
    record::SnapshotContent snapshotRecord(QString name = QString()) const
    {
        if (name.isEmpty()) {
            const QStringList files =
                QDir(folder()).entryList({QStringLiteral("snapshot-*.txt")}, QDir::Files, QDir::Name);
            if (files.size() != 1)
                return {};
            name = files.front().chopped(4);
        }
        const QDir dir(folder());
        const record::SnapshotContent content =
            record::readSnapshot(readAll(dir.filePath(name + QStringLiteral(".txt"))),
                readAll(dir.filePath(name + QStringLiteral(".json"))), QDateTime());
        // Only a header that fits the record file gives the time: until the
        // writer has written both, there is no snapshot yet.
        return content.info.taken.isValid() ? content : record::SnapshotContent();
    }
    // The snapshot writer, once the recovery has started it.
    record::SnapshotWriter *writer() const { return m_form->findChild<record::SnapshotWriter *>(); }
    // Returns once the writer has carried out everything asked of it so
    // far: what is not on disk then was never asked for.
    bool writerIdle() const
    {
        record::SnapshotWriter *running = writer();
        if (!running)
            return false;
        running->finish();
        return true;
    }
    // Runs out the wait for the window to show, as its timer would.
    void offerWaitEnds()
    {
        auto *wait = m_form->findChild<QTimer *>(QStringLiteral("recoveryOfferWait"));
        QVERIFY(wait);
        QVERIFY(QMetaObject::invokeMethod(wait, "timeout"));
    }
    void type(const char *name, const QString &keys) { typeInto(box(name), keys); }
    static void typeInto(TextBox *box, const QString &keys)
    {
        box->moveCaretToEnd();
        QTest::keyClicks(box->widget(), keys);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestForm1Recovery::init()
{
    QVERIFY(cp936::available());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeForm();
}

void TestForm1Recovery::cleanup()
{
    dropForm();
    m_dir.reset();
}

void TestForm1Recovery::aChangeIsWrittenWhenTheWaitEnds_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("the record") << QStringLiteral("Text4");
    QTest::newRow("the speakers list") << QStringLiteral("Text1");
}

void TestForm1Recovery::aChangeIsWrittenWhenTheWaitEnds()
{
    QFETCH(QString, box);
    showForm();
    start();
    QCOMPARE(m_fake->snapshots.waits, 0);
    QVERIFY(snapshots().isEmpty());

    type(box.toLatin1().constData(), QStringLiteral("France"));
    QVERIFY(m_fake->snapshots.waiting());
    QCOMPARE(m_fake->snapshots.lastWaitMs, 10000);
    // Nothing is written before the wait ends.
    QVERIFY(writerIdle());
    QCOMPARE(writer()->written(), 0);
    QVERIFY(snapshots().isEmpty());

    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshotRecord().record, record());
    QCOMPARE(snapshotRecord().speakersList, list());
    QCOMPARE(snapshots().size(), 2); // the record file and its header
    const QString header = QDir(folder()).filePath(snapshots().filter(QStringLiteral(".json")).value(0));
    const QJsonObject fields = QJsonDocument::fromJson(readAll(header)).object();
    QCOMPARE(QDateTime::fromString(fields.value(QStringLiteral("taken")).toString(), Qt::ISODateWithMs),
        m_fake->clock.moment);
    // Writing changes nothing the chair sees.
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1Recovery::typingWritesOnceAWait()
{
    showForm();
    start();
    type("Text4", QStringLiteral("a"));
    type("Text4", QStringLiteral("b"));
    type("Text1", QStringLiteral("c"));
    // Later changes neither restart the wait nor start another.
    QCOMPARE(m_fake->snapshots.waits, 1);
    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshotRecord().record, record());
    QVERIFY(record().endsWith(QStringLiteral("ab")));
    QVERIFY(!m_fake->snapshots.waiting());

    // Typing goes on: the next change starts the next wait.
    type("Text4", QStringLiteral("d"));
    QCOMPARE(m_fake->snapshots.waits, 2);
    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshotRecord().record, record());
    QVERIFY(record().endsWith(QStringLiteral("abd")));
}

void TestForm1Recovery::nothingChangedWritesNothing()
{
    showForm();
    start();
    // The countdown's fields and a vote's item are not the texts a snapshot
    // keeps.
    type("Text2", QStringLiteral("5"));
    type("Text6", QStringLiteral("item"));
    m_fake->snapshots.elapse();
    QCOMPARE(m_fake->snapshots.waits, 0);
    QVERIFY(writerIdle());
    QCOMPARE(writer()->written(), 0);
    QVERIFY(snapshots().isEmpty());
    QCOMPARE(everything().size(), 1); // this instance's lock file
    QVERIFY(everything().front().endsWith(QStringLiteral(".lock")));
}

void TestForm1Recovery::theInputBoxIsKept()
{
    showForm();
    start();
    // Typing that is not yet submitted changes no record, but is kept.
    type("Text5", QStringLiteral("France"));
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    QVERIFY(m_fake->snapshots.waiting());
    box("Text5")->setText(QStringLiteral("法国代表认为\r\n第二行"));
    QCOMPARE(m_fake->snapshots.waits, 1);
    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshotRecord().info.inputBox, QStringLiteral("法国代表认为\r\n第二行"));
    QCOMPARE(snapshotRecord().record, startRecord);
    QCOMPARE(m_form->recordChanged, std::int16_t(0));

    // Taken away again with nothing else unsaved: nothing is left to keep.
    box("Text5")->setText(QString());
    QVERIFY(m_fake->snapshots.waiting());
    m_fake->snapshots.elapse();
    QTRY_VERIFY(snapshots().isEmpty());

    // Submitted, it is in the record, and the input box is empty again.
    type("Text5", QStringLiteral("entry"));
    QTest::keyClick(box("Text5")->widget(), Qt::Key_Return);
    QCOMPARE(box("Text5")->text(), QString());
    m_fake->snapshots.elapse();
    QTRY_VERIFY(snapshotRecord().record.endsWith(QStringLiteral("entry")));
    QCOMPARE(snapshotRecord().info.inputBox, QString());
}

void TestForm1Recovery::aSaveKeepsWhatIsStillTyped()
{
    showForm();
    start();
    type("Text4", QStringLiteral("entry"));
    type("Text5", QStringLiteral("half a sentence"));
    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshotRecord().info.inputBox, QStringLiteral("half a sentence"));
    type("Text5", QStringLiteral(", and more"));

    m_fake->fileDialogs.choose(path(QStringLiteral("record.txt")));
    trigger("fileSaveAs");
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    // The record is in the chair's file; the input box is in no file yet.
    QTRY_COMPARE(snapshotRecord().info.inputBox, QStringLiteral("half a sentence, and more"));
    QCOMPARE(snapshotRecord().record, record());
    QVERIFY(!m_fake->snapshots.waiting());
}

void TestForm1Recovery::save_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("a save removes the snapshot") << false;
    QTest::newRow("a failed save keeps it") << true;
}

void TestForm1Recovery::save()
{
    QFETCH(bool, fails);
    showForm();
    start();
    type("Text4", QStringLiteral("entry"));
    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshotRecord().record, record());
    type("Text4", QStringLiteral(" more"));
    QVERIFY(m_fake->snapshots.waiting());

    // No file can be made in a folder that does not exist.
    m_fake->fileDialogs.choose(path(fails ? QStringLiteral("missing/record.txt") : QStringLiteral("record.txt")));
    trigger("fileSaveAs");
    if (fails) {
        QCOMPARE(m_fake->messages.shown.size(), 1);
        QCOMPARE(m_fake->messages.shown.at(0).title, QStringLiteral("错误！"));
        QCOMPARE(m_form->recordChanged, std::int16_t(-1));
        QVERIFY(m_fake->snapshots.waiting());
        m_fake->snapshots.elapse();
        QTRY_COMPARE(snapshotRecord().record, record());
    } else {
        QCOMPARE(m_form->recordChanged, std::int16_t(0));
        QVERIFY(!m_fake->snapshots.waiting());
        QTRY_VERIFY(snapshots().isEmpty());
        // After the save, the next change starts it again.
        type("Text4", QStringLiteral("!"));
        QVERIFY(m_fake->snapshots.waiting());
        m_fake->snapshots.elapse();
        QTRY_COMPARE(snapshotRecord().record, record());
    }
}

void TestForm1Recovery::closing_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("ends");

    const int none = 0;
    QTest::newRow("nothing unsaved") << false << none << QString() << true;
    QTest::newRow("否") << true << MessageAnswer::No << QString() << true;
    QTest::newRow("是, saved") << true << MessageAnswer::Yes << QStringLiteral("file") << true;
    QTest::newRow("取消") << true << MessageAnswer::Cancel << QString() << false;
    QTest::newRow("是, save dialog cancelled") << true << MessageAnswer::Yes << QStringLiteral("cancel") << false;
    QTest::newRow("是, the save fails") << true << MessageAnswer::Yes << QStringLiteral("no folder") << false;
}

void TestForm1Recovery::closing()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(QString, dialog);
    QFETCH(bool, ends);

    showForm();
    start();
    if (changed) {
        type("Text4", QStringLiteral("entry"));
        m_fake->snapshots.elapse();
        QTRY_COMPARE(snapshotRecord().record, record());
        // A change still waiting to be written when the window closes.
        type("Text4", QStringLiteral("+"));
    }
    m_fake->messages.answers = {answer};
    if (dialog == QStringLiteral("file"))
        m_fake->fileDialogs.choose(path(QStringLiteral("closing.txt")));
    else if (dialog == QStringLiteral("no folder"))
        m_fake->fileDialogs.choose(path(QStringLiteral("missing/closing.txt")));
    else if (dialog == QStringLiteral("cancel"))
        m_fake->fileDialogs.cancel();

    m_form->close();

    QCOMPARE(m_fake->program.ended, ends ? 1 : 0);
    if (ends) {
        // A clean end leaves nothing of this run: no snapshot, no lock, and
        // not the folder, which holds nothing else.
        QVERIFY(!m_fake->snapshots.waiting());
        QCOMPARE(everything(), QStringList());
        QVERIFY(!QFileInfo::exists(folder()));
        return;
    }
    QCOMPARE(snapshots().size(), 2);
    QVERIFY(m_fake->snapshots.waiting());
    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshotRecord().record, record());
    QVERIFY(record().endsWith(QStringLiteral("entry+")));
}

void TestForm1Recovery::offerAfterACrash_data()
{
    QTest::addColumn<QString>("fileCommand");
    QTest::addColumn<int>("answer");

    QTest::newRow("是, the file saved last") << QStringLiteral("fileSaveAs") << MessageAnswer::Yes;
    QTest::newRow("是, the file loaded last") << QStringLiteral("fileOpen") << MessageAnswer::Yes;
    QTest::newRow("是, no file") << QString() << MessageAnswer::Yes;
    QTest::newRow("否") << QStringLiteral("fileSaveAs") << MessageAnswer::No;
    QTest::newRow("the close box counts as 否") << QString() << MessageAnswer::Cancel;
}

void TestForm1Recovery::offerAfterACrash()
{
    QFETCH(QString, fileCommand);
    QFETCH(int, answer);

    // The run that crashes: a file saved or loaded, then more typed.
    const QString file = path(QStringLiteral("session.txt"));
    QVERIFY(writeAll(file, record::recordFileBytes(QStringLiteral("名单"), QStringLiteral("记录"))));
    QString crashedList;
    QString crashedRecord;
    {
        Instance crashed(folder());
        if (!fileCommand.isEmpty()) {
            crashed.fake.fileDialogs.choose(file);
            crashed.form->findChild<QAction *>(fileCommand)->trigger();
            QVERIFY(crashed.fake.messages.shown.isEmpty());
        }
        typeInto(crashed.box("Text4"), QStringLiteral("lost \"words\""));
        typeInto(crashed.box("Text5"), QStringLiteral("not yet submitted"));
        crashed.box("Text1")->setText(QStringLiteral("甲\"\r\n\"乙"));
        crashed.fake.snapshots.elapse();
        QTRY_COMPARE(QDir(folder()).entryList({QStringLiteral("snapshot-*.json")}, QDir::Files).size(), 1);
        crashedList = crashed.box("Text1")->text();
        crashedRecord = crashed.box("Text4")->text();
        // It ends without closing its window.
    }
    const QStringList leftFiles = snapshots();
    QCOMPARE(leftFiles.size(), 2);

    showForm();
    m_fake->messages.answers = {answer};
    start();
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage &offer = m_fake->messages.shown.at(0);
    QCOMPARE(offer.text, offerText);
    QCOMPARE(offer.title, QStringLiteral("Quorix"));
    QCOMPARE(offer.style, MessageStyle::Question + MessageStyle::YesNo);
    QCOMPARE(offer.owner, m_form.get());

    if (answer == MessageAnswer::Yes) {
        // Both texts back whole, quotes and all, and unsaved, and the typing
        // that was not yet submitted.
        QCOMPARE(list(), crashedList);
        QCOMPARE(record(), crashedRecord);
        QCOMPARE(box("Text5")->text(), QStringLiteral("not yet submitted"));
        QCOMPARE(m_form->recordChanged, std::int16_t(-1));
        // This run's own snapshot takes the left one's place.
        QTRY_VERIFY(!snapshots().contains(leftFiles.value(0)));
        QCOMPARE(snapshots().size(), 2);
        QCOMPARE(snapshotRecord().speakersList, crashedList);
        QCOMPARE(snapshotRecord().record, crashedRecord);
        QVERIFY(QDir(folder()).entryList({QStringLiteral("backup-*")}, QDir::Files).isEmpty());

        // Closing asks to save, and the save dialog offers the session's file.
        m_fake->messages.answers = {MessageAnswer::Yes};
        m_fake->fileDialogs.cancel();
        m_form->close();
        QCOMPARE(m_fake->messages.shown.size(), 2);
        QCOMPARE(m_fake->messages.shown.at(1).text, closingQuestion);
        QCOMPARE(m_fake->fileDialogs.requests.size(), 1);
        QCOMPARE(m_fake->fileDialogs.requests.at(0).initialFileName, fileCommand.isEmpty() ? QString() : file);
        QCOMPARE(m_fake->program.ended, 0);
        return;
    }
    // Declined: the window starts as usual, and the snapshot is a backup
    // dated when it was taken.
    QCOMPARE(list(), startList);
    QCOMPARE(record(), startRecord);
    QCOMPARE(box("Text5")->text(), QString());
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
    QVERIFY(snapshots().isEmpty());
    const record::SnapshotContent backup = snapshotRecord(QStringLiteral("backup-20140305-140307"));
    QVERIFY(backup.readable);
    QCOMPARE(backup.speakersList, crashedList);
    QCOMPARE(backup.record, crashedRecord);
    QCOMPARE(backup.info.sourceFile, fileCommand.isEmpty() ? QString() : file);
    m_form->close();
    QCOMPARE(m_fake->program.ended, 1);
    QCOMPARE(m_fake->messages.shown.size(), 1);
    // The next start offers nothing.
    dropForm();
    makeForm();
    start();
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1Recovery::aSpeechInProgressComesBack_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("restored") << int(MessageAnswer::Yes);
    QTest::newRow("declined") << int(MessageAnswer::No);
}

// A run ends in mid-speech, its record saved after the speech began: the
// speech alone keeps the snapshot, and after 是 the workflow has it back.
void TestForm1Recovery::aSpeechInProgressComesBack()
{
    QFETCH(int, answer);
    const QString file = path(QStringLiteral("session.txt"));
    QString crashedList;
    QString crashedRecord;
    QString crashedTime;
    {
        Instance crashed(folder());
        crashed.box("Text1")->setText(QStringLiteral("<发言名单>\r\n法国\r\n德国\r\n"));
        crashed.form->findChild<QAction *>(QStringLiteral("optionNextSpeaker"))->trigger();
        QVERIFY(crashed.box("Text4")->text().endsWith(QStringLiteral("法国发言")));
        crashed.fake.fileDialogs.choose(file);
        crashed.form->findChild<QAction *>(QStringLiteral("fileSaveAs"))->trigger();
        QCOMPARE(crashed.form->recordChanged, std::int16_t(0));
        // Saved, yet the speech is in no file: the snapshot stays, with it.
        QTRY_VERIFY(snapshotRecord().info.workflow.contains(QStringLiteral("法国")));
        QCOMPARE(snapshotRecord().info.sourceFile, file);
        // Each tick of the speech asks for a snapshot, so its time used is
        // kept as it goes.
        QVERIFY(!crashed.fake.snapshots.waiting());
        QVERIFY(QMetaObject::invokeMethod(crashed.form->findChild<QTimer *>(QStringLiteral("Timer1")), "timeout"));
        QVERIFY(crashed.fake.snapshots.waiting());
        crashed.fake.snapshots.elapse();
        QTRY_VERIFY2(snapshotRecord().info.workflow.contains(QStringLiteral("\"used\":1")),
            qPrintable(snapshotRecord().info.workflow));
        crashedList = crashed.box("Text1")->text();
        crashedRecord = crashed.box("Text4")->text();
        crashedTime = crashed.box("Text2")->text() + u':' + crashed.box("Text3")->text();
        // It ends without closing its window.
    }

    showForm();
    m_fake->messages.answers = {answer};
    start();
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QCOMPARE(m_fake->messages.shown.at(0).text, offerText);
    trigger("optionSpeakers");
    auto *speech = m_form->findChild<QLabel *>(QStringLiteral("speechState"));
    QVERIFY(speech);
    if (answer == MessageAnswer::No) {
        QCOMPARE(speech->text(), QStringLiteral("没有进行中的发言"));
        return;
    }
    QCOMPARE(list(), crashedList);
    QCOMPARE(record(), crashedRecord);
    // Who speaks, and the time that was left, stopped until 开始.
    QVERIFY2(speech->text().contains(QStringLiteral("法国")), qPrintable(speech->text()));
    QCOMPARE(box("Text2")->text() + u':' + box("Text3")->text(), crashedTime);
    QCOMPARE(m_form->timerRunning, std::int16_t(0));
    // The next speaker ends the restored speech on its own entry, with the
    // second it had run before the crash.
    trigger("optionNextSpeaker");
    QVERIFY2(record().contains(QStringLiteral("法国发言（用时 0:01）\r\n\r\n")), qPrintable(record()));
    QVERIFY(record().endsWith(QStringLiteral("德国发言")));
    QCOMPARE(record().count(QStringLiteral("法国发言")), 1);
}

void TestForm1Recovery::unreadableSnapshotIsKeptNotOffered_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("readableBeside");

    // Only the speakers list: the record is missing.
    const QByteArray cut = QByteArray("\"") + cp936::encode(QStringLiteral("<发言名单>\r\n中国")) + "\"\r\n";
    QTest::newRow("only the first field") << cut << qint64(-1) << false;
    QTest::newRow("empty") << QByteArray() << qint64(-1) << false;
    // Sparse: it takes no room on the disk.
    QTest::newRow("over 256 MB") << cut << qint64(256) * 1024 * 1024 + 1 << false;
    QTest::newRow("beside one that can be read") << cut << qint64(-1) << true;
}

void TestForm1Recovery::unreadableSnapshotIsKeptNotOffered()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(bool, readableBeside);
    QVERIFY(QDir().mkpath(folder()));
    const QString unreadable = QDir(folder()).filePath(QStringLiteral("snapshot-1-gone-1.txt"));
    QVERIFY(writeAll(unreadable, bytes));
    if (size >= 0)
        QVERIFY(QFile::resize(unreadable, size));
    if (readableBeside) {
        QVERIFY(writeAll(QDir(folder()).filePath(QStringLiteral("snapshot-2-gone-1.txt")),
            record::recordFileBytes(QStringLiteral("名单"), QStringLiteral("记录"))));
        // The unreadable one is newer, so it is tried first.
        QFile newer(unreadable);
        QVERIFY(newer.open(QIODevice::ReadWrite));
        QVERIFY(newer.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }

    showForm();
    m_fake->messages.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
    start();
    // Told once, with the file where it is kept.
    QCOMPARE(m_fake->messages.shown.size(), readableBeside ? 2 : 1);
    const ShownMessage &told = m_fake->messages.shown.at(0);
    QCOMPARE(told.title, QStringLiteral("警告！"));
    QCOMPARE(told.style, MessageStyle::Exclamation);
    const QStringList backups = QDir(folder()).entryList({QStringLiteral("backup-*.txt")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    const QString backup = QDir(folder()).filePath(backups.front());
    QVERIFY2(told.text.contains(QDir::toNativeSeparators(backup)), qPrintable(told.text));
    QVERIFY(told.text.startsWith(QStringLiteral("以下会议记录的恢复快照无法读取，已原样保留：\r\n")));
    QCOMPARE(QFileInfo(backup).size(), size >= 0 ? size : bytes.size());
    if (size < 0)
        QCOMPARE(readAll(backup), bytes);

    if (readableBeside) {
        // What can be read is offered.
        QVERIFY(m_fake->messages.shown.at(1).text.startsWith(QStringLiteral("发现未保存的会议记录（")));
        QCOMPARE(record(), QStringLiteral("记录"));
        return;
    }
    QVERIFY(snapshots().isEmpty());
    QCOMPARE(record(), startRecord);
    QCOMPARE(m_form->recordChanged, std::int16_t(0));
}

// A run ended while it rewrote a record in place (the folder allows no new
// file) left the record cut and the copy of its old bytes in the data
// folder: the next start tells the chair once, naming both, and 加载记录
// opens the copy.
void TestForm1Recovery::aSaveInPlaceThatNeverEndedIsToldOnce()
{
#ifndef Q_OS_LINUX
    QSKIP("the run that is ended part way is a child made with fork()");
#endif
    const QString locked = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    const QString file = QDir(locked).filePath(QStringLiteral("rec.txt"));
    const QString oldRecord = QStringLiteral("<会议记录>\r\n") + QString(2000, QLatin1Char('o'));
    QVERIFY(writeAll(file, record::recordFileBytes(startList, oldRecord)));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    storage::SaveOptions options;
    options.copiesFolder = folder();
    options.room = [](const QString &) { return storage::Room{}; };
    {
        WithoutPermissionOverride asAnOperator;
        if (!asAnOperator.binds())
            QSKIP("running as the superuser, which could not give up overriding file permissions");
        QVERIFY(saveKilledPartWay(
            file, record::recordFileBytes(startList, QString(6000, QLatin1Char('n'))), options, 4096));
    }
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QStringList copies = storage::copiesOfOldFiles(folder());
    QCOMPARE(copies.size(), 1);

    showForm();
    start();
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage told = m_fake->messages.shown.at(0);
    QCOMPARE(told.title, QStringLiteral("警告！"));
    QCOMPARE(told.style, MessageStyle::Exclamation);
    QVERIFY2(told.text.contains(QDir::toNativeSeparators(file)), qPrintable(told.text));
    QVERIFY2(told.text.contains(QDir::toNativeSeparators(copies.front())), qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("加载记录")), qPrintable(told.text));

    m_fake->fileDialogs.choose(copies.front());
    trigger("fileOpen");
    QCOMPARE(record(), oldRecord);

    // Once: the next start, as the first did, tells of nothing else.
    m_fake->messages.answers = {MessageAnswer::No};
    m_form->close();
    dropForm();
    makeForm();
    showForm();
    start();
    QCOMPARE(m_fake->messages.shown.size(), 0);
    QCOMPARE(storage::copiesOfOldFiles(folder()), copies);
}

void TestForm1Recovery::unwritableFolderIsToldOnce()
{
    // A file where the data folder should be made: not even root can.
    const QString blocker = path(QStringLiteral("data"));
    QVERIFY(writeAll(blocker, "x"));
    showForm();
    start();
    QCOMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage &told = m_fake->messages.shown.at(0);
    QCOMPARE(told.title, QStringLiteral("警告！"));
    QCOMPARE(told.style, MessageStyle::Exclamation);
    QVERIFY2(told.text.contains(QDir::toNativeSeparators(folder())), qPrintable(told.text));
    QVERIFY(told.text.startsWith(QStringLiteral("无法在以下文件夹中保存会议记录的恢复快照：\r\n")));

    // The program works as before, and says nothing more.
    type("Text4", QStringLiteral("typing goes on"));
    QVERIFY(record().endsWith(QStringLiteral("typing goes on")));
    QCOMPARE(m_form->recordChanged, std::int16_t(-1));
    // Nothing waits to write, and nothing could: there is no writer.
    QVERIFY(!m_fake->snapshots.waiting());
    QVERIFY(!writer());
    QCOMPARE(m_fake->messages.shown.size(), 1);
    m_fake->messages.answers = {MessageAnswer::No};
    m_form->close();
    QCOMPARE(m_fake->program.ended, 1);
}

void TestForm1Recovery::failedWritesAreToldOnce()
{
    showForm();
    start();
    // The folder goes, and a file takes its place.
    QVERIFY(QDir(folder()).removeRecursively());
    QVERIFY(writeAll(folder(), "x"));
    type("Text4", QStringLiteral("a"));
    m_fake->snapshots.elapse();
    QTRY_COMPARE(m_fake->messages.shown.size(), 1);
    const ShownMessage &told = m_fake->messages.shown.at(0);
    QCOMPARE(told.title, QStringLiteral("警告！"));
    QVERIFY2(told.text.contains(QDir::toNativeSeparators(folder())), qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("（系统信息：")), qPrintable(told.text));

    // Every later change still tries, silently.
    type("Text4", QStringLiteral("b"));
    QVERIFY(m_fake->snapshots.waiting());
    QVERIFY(writer());
    QSignalSpy done(writer(), &record::SnapshotWriter::done);
    m_fake->snapshots.elapse();
    // The window has heard of the second failure when the spy does.
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    QCOMPARE(m_fake->messages.shown.size(), 1);
    QVERIFY(record().endsWith(QStringLiteral("ab")));
    QFile::remove(folder());
}

void TestForm1Recovery::twoInstancesKeepTheirOwn()
{
    auto first = std::make_unique<Instance>(folder());
    typeInto(first->box("Text4"), QStringLiteral("first"));
    first->fake.snapshots.elapse();
    QTRY_COMPARE(snapshots().size(), 2);
    const QStringList firstFiles = snapshots();

    // A second instance leaves the running one's snapshot alone.
    showForm();
    start();
    QVERIFY(m_fake->messages.shown.isEmpty());
    QCOMPARE(snapshots(), firstFiles);
    QCOMPARE(record(), startRecord);
    type("Text4", QStringLiteral("second"));
    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshots().size(), 4);
    QCOMPARE(first->box("Text4")->text(), startRecord + QStringLiteral("first"));

    // The first one crashes; a third start offers its snapshot, not the
    // second's, which still runs.
    first.reset();
    Instance third(folder(), {MessageAnswer::Yes});
    QCOMPARE(third.fake.messages.shown.size(), 1);
    QCOMPARE(third.fake.messages.shown.at(0).text, offerText);
    QCOMPARE(third.box("Text4")->text(), startRecord + QStringLiteral("first"));
    // Its own snapshot takes the first one's place.
    QTRY_VERIFY(!snapshots().contains(firstFiles.value(0)));
    QCOMPARE(snapshots().size(), 4);
    QCOMPARE(record(), startRecord + QStringLiteral("second"));

    // The second one ends cleanly: only its own files go.
    m_fake->messages.answers = {MessageAnswer::No};
    m_form->close();
    QCOMPARE(snapshots().size(), 2);
    QTRY_COMPARE(snapshotRecord().record, startRecord + QStringLiteral("first"));
}

void TestForm1Recovery::theFolderWaitsForTheFirstPicture_data()
{
    QTest::addColumn<QString>("typedInto");
    QTest::newRow("the record") << QStringLiteral("Text4");
    QTest::newRow("the input box") << QStringLiteral("Text5");
    QTest::newRow("nothing typed") << QString();
}

void TestForm1Recovery::theFolderWaitsForTheFirstPicture()
{
    QFETCH(QString, typedInto);
    // Started as the program starts it: the window shown, not yet on the
    // screen.
    m_form->show();
    QVERIFY(!m_form->windowHandle()->isExposed());
    start();
    QVERIFY(!QFileInfo::exists(folder()));
    // What is typed meanwhile is not lost for the wait.
    if (!typedInto.isEmpty())
        type(typedInto.toLatin1().constData(), QStringLiteral("France"));
    QVERIFY(!m_fake->snapshots.waiting());
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

    // Once it is painted: this instance's lock, and the wait for what was
    // typed before.
    QTRY_COMPARE(everything().size(), 1);
    QVERIFY(everything().front().endsWith(QStringLiteral(".lock")));
    QCOMPARE(m_fake->snapshots.waiting(), !typedInto.isEmpty());
    m_fake->snapshots.elapse();
    if (typedInto.isEmpty()) {
        QVERIFY(writerIdle());
        QCOMPARE(writer()->written(), 0);
        QVERIFY(snapshots().isEmpty());
    } else {
        QTRY_COMPARE(snapshotRecord().record, record());
        QCOMPARE(snapshotRecord().info.inputBox, box("Text5")->text());
    }
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1Recovery::closedBeforeTheFirstPictureLeavesNothing()
{
    m_form->show();
    QVERIFY(!m_form->windowHandle()->isExposed());
    start();
    QVERIFY(m_form->close());
    // The wait for a window that never shows runs out after the close.
    offerWaitEnds();
    QVERIFY(!QFileInfo::exists(folder()));
    QVERIFY(!writer());
    QVERIFY(m_fake->messages.shown.isEmpty());
}

void TestForm1Recovery::aWindowThatNeverShowsStartsAfterAMoment()
{
    m_form->show();
    QVERIFY(!m_form->windowHandle()->isExposed());
    start();
    type("Text4", QStringLiteral("France"));
    QVERIFY(!QFileInfo::exists(folder()));
    // No picture comes in time: the recovery starts without it, and takes
    // up what was typed meanwhile.
    offerWaitEnds();
    QCOMPARE(everything().size(), 1);
    QVERIFY(everything().front().endsWith(QStringLiteral(".lock")));
    QVERIFY(writer());
    QVERIFY(m_fake->snapshots.waiting());
    m_fake->snapshots.elapse();
    QTRY_COMPARE(snapshotRecord().record, record());
    QVERIFY(m_fake->messages.shown.isEmpty());
}

QTEST_MAIN(TestForm1Recovery)
#include "tst_form1recovery.moc"
