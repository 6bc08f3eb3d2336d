#pragma once

#include "record/RecordFile.h"
#include "storage/FileProblems.h"

#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorix::storage {

// No record comes near this; a bigger file was chosen by mistake and would
// only fill the memory.
inline constexpr qint64 largestRecordFile = 256LL * 1024 * 1024;

// The program's own data folder and the files in it are the user's alone.
inline constexpr QFileDevice::Permissions ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions ownerFolder = ownerFile | QFileDevice::ExeOwner;

// The data folder made where it is missing, and made the user's alone
// whatever the umask or an older version made of it (a folder that is a
// link, moved elsewhere on purpose, is left as it is).
bool makeOwnFolder(const QString &folder, QString *reason);
// One of the program's own files in the data folder written whole, or not
// at all, with the user's modes from the start. A symbolic link planted in
// its place goes first (QSaveFile would write through it), and a file of
// our own takes its place.
bool writeOwnFile(const QString &path, const QByteArray &bytes, QString *reason);
// One of them removed, a link in its place too; true when none is left.
bool removeOwnFile(const QString &path, QString *reason);

// What stood in the way, when something did.
enum class Problem {
    None,
    IsFolder, // the path names a folder
    Missing, // no file to read
    NotAFile, // a pipe or a device, which would block or never end
    FolderMissing, // the folder it would go in does not exist
    TooLarge, // bigger than what may be read
    NoRoom, // refused before anything was emptied: it would not fit (see cause)
    System, // the system said no (see cause, detail)
};

// Where it happened.
enum class Step {
    Check, // before anything was written: the checks of the path, the file's own protection
    Open,
    Read,
    Write, // into the temporary file
    Replace, // the temporary file taking the old one's place
    Copy, // copying the old file's bytes before a write in place
    InPlaceOpen, // opening the file to empty it
    InPlaceWrite, // writing into the emptied file
    InPlaceClose,
};

// What happened to one file: the program's windows and its command line word
// their messages from it.
struct FileResult {
    Problem problem = Problem::None;
    Step step = Step::Check;
    // What the system's error means; FileTooLarge or DiskFull for NoRoom.
    FileProblem cause = FileProblem::Other;
    // The system's own words, empty where it said nothing.
    QString detail;
    // A file stood at the path before.
    bool existed = false;
    // Written in place: the folder allows no new file, but the file a write.
    bool inPlace = false;
    // Where the old file's bytes were copied before it was emptied.
    QString copyOfOld;

    bool ok() const { return problem == Problem::None; }
};

// Reads a file whole, up to `largest` bytes.
FileResult readWhole(const QString &path, qint64 largest, QByteArray *bytes);

// Whether a file may be written at `path`: not a folder, not a pipe or a
// device, in a folder that exists, and, where a file stands, one that takes a
// write itself (a write through a temporary file would replace a read-only
// or locked file regardless of its protection).
FileResult checkWritable(const QString &path);

// A file that appears, or replaces the old one, only once it is whole.
class WholeFile {
public:
    explicit WholeFile(const QString &path);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // With `permissions`, the new file has them before its first byte.
    FileResult open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // Where a writer such as QPdfWriter writes: it remembers a write the
    // file took short, which such a writer does not look at.
    QIODevice &device();
    // Writes the bytes (a write cut short is tried once more for its rest).
    FileResult write(const QByteArray &bytes);
    // The result of what was written through device(), and the replace.
    FileResult commit();
    // Gives up what was written through device() after a failure there;
    // the result says why it failed.
    FileResult abandon();
    void cancel();

private:
    class Checked;
    QString m_path;
    QSaveFile m_file;
    std::unique_ptr<Checked> m_checked;
    bool m_existed = false;
};

// Writes a file whole through a temporary file that then takes the old one's
// place (the recovery snapshot's files).
FileResult writeWhole(const QString &path, const QByteArray &bytes);

// What the system lets a write in place take.
struct Room {
    std::optional<qint64> sizeLimit; // the largest file the process may write
    std::optional<qint64> free; // free bytes on the file's disk
    std::optional<qint64> blockSize; // the disk's unit of room
};

// The room the system tells of for a file at `path`.
Room roomFor(const QString &path);

struct SaveOptions {
    // The program's own data folder: the old bytes of a file written in
    // place are copied there first. Empty: no file is written in place.
    QString copiesFolder;
    int copiesKept = 5;
    // What the system allows; asked of the system when not given.
    std::function<Room(const QString &path)> room;
};

// Saves a chair's file: checked, then written whole through a temporary
// file. Where the folder allows no new file (no write permission), or no
// replacing of this one, but the file itself takes a write, it is written in
// place: the old bytes are copied to the data folder first (0600, in a
// folder made 0700), and a save that the size limit or the free room left
// after the copy would cut is refused before anything is emptied.
FileResult saveFile(const QString &path, const QByteArray &bytes, const SaveOptions &options);

// The copies of old files in `folder`, newest first.
QStringList copiesOfOldFiles(const QString &folder);

// An in-place save that a run did not see to its end (the program was
// ended while it rewrote the record), whose record is now shorter than the
// copy of its old bytes, or cannot be read as a whole record.
struct UnfinishedSave {
    QString record;
    QString copy;
};

// Those left in `folder`, each given once: what they were noted by is
// removed, also for those whose record is whole again.
std::vector<UnfinishedSave> takeUnfinishedSaves(const QString &folder);

// Files that belong together, such as a recovery snapshot's two: every
// file's bytes are written and flushed before the first is committed, so
// that a full disk is noticed while each old file is still in its place (a
// QSaveFile holds back up to 16 KB, and its commit does not report that the
// flush failed). `File` is a QSaveFile open for writing, or a test's device
// that acts as one.
template <class File> bool writeFilesWhole(const std::vector<std::pair<File *, QByteArray>> &files, QString *reason)
{
    for (const auto &[file, bytes] : files) {
        // A write cut short reports no cause; the next one, of the rest,
        // does. Succeeding then, the bytes are whole after all.
        if (!record::writeRecordFile(*file, bytes) || !(file->flush() || file->flush())) {
            *reason = file->errorString();
            for (const auto &[each, unused] : files)
                each->cancelWriting();
            return false;
        }
    }
    for (const auto &[file, bytes] : files) {
        if (!file->commit()) {
            *reason = file->errorString();
            for (const auto &[each, unused] : files)
                each->cancelWriting();
            return false;
        }
    }
    return true;
}

} // namespace quorix::storage
