#include "committee/SpeakersStore.h"

#include "storage/Storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace quorix::committee {

namespace {

const QByteArray header = "Quorix speakers 1";
const QString fileName = QStringLiteral("speakers.txt");
// Far more than the three lines: a bigger file is not ours.
constexpr qint64 largestFile = 4096;
// The speaking time the countdown's fields hold well: 999 minutes.
constexpr int longestTime = 999 * 60 + 59;

} // namespace

QByteArray speakersFileBytes(const SpeakersSettings &settings)
{
    return header + "\nspeaking-time\t" + QByteArray::number(settings.speakingTime) + "\nrun-over\t" +
        (settings.runOver ? "yes" : "no") + '\n';
}

std::optional<SpeakersSettings> readSpeakersFile(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 4 || !lines.constLast().isEmpty() || lines.at(0) != header)
        return std::nullopt;
    const QList<QByteArray> time = lines.at(1).split('\t');
    const QList<QByteArray> runOver = lines.at(2).split('\t');
    if (time.size() != 2 || time.at(0) != "speaking-time" || runOver.size() != 2 || runOver.at(0) != "run-over")
        return std::nullopt;
    bool number = false;
    SpeakersSettings settings;
    settings.speakingTime = time.at(1).toInt(&number);
    if (!number || settings.speakingTime < 1 || settings.speakingTime > longestTime)
        return std::nullopt;
    if (runOver.at(1) != "yes" && runOver.at(1) != "no")
        return std::nullopt;
    settings.runOver = runOver.at(1) == "yes";
    return settings;
}

SpeakersStore::SpeakersStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString SpeakersStore::path() const
{
    return QDir(m_folder).filePath(fileName);
}

SpeakersSettings SpeakersStore::load() const
{
    const QFileInfo info(path());
    // Never read through a link: it is not a file this program wrote.
    if (m_folder.isEmpty() || info.isSymLink() || !info.exists())
        return {};
    QByteArray bytes;
    if (!storage::readWhole(path(), largestFile, &bytes).ok())
        return {};
    return readSpeakersFile(bytes).value_or(SpeakersSettings());
}

bool SpeakersStore::save(const SpeakersSettings &settings, QString *reason)
{
    if (m_folder.isEmpty()) {
        *reason = QStringLiteral("没有保存发言时间的文件夹。");
        return false;
    }
    // The defaults need no file: a run that never changed them leaves the
    // data folder as it was.
    if (settings == SpeakersSettings())
        return storage::removeOwnFile(path(), reason);
    return storage::makeOwnFolder(m_folder, reason) &&
        storage::writeOwnFile(path(), speakersFileBytes(settings), reason);
}

} // namespace quorix::committee
