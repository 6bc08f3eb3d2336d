/*
 * Turns a roster, with a vote in progress if there is one, into tab-parted lines and back, and
 * keeps them as one file in a given folder. A save goes from RosterContent to bytes to the storage
 * module; a load goes the other way and, when the bytes do not parse, tries to move the file to a
 * new name. The two share m_damagedInPlace, which load() sets when that move failed and save()
 * must clear before it touches the file. Call load() before the first save(): save() alone does
 * not look at what stands there.
 */
#include "committee/RosterStore.h"

#include "storage/Storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>

#include <array>
#include <utility>

namespace quorix::committee {

namespace {

const QByteArray header = "Quorix roster 1";
const QByteArray headerStem = "Quorix roster ";
const QString fileName = QStringLiteral("roster.txt");

// No roster comes near this: a bigger file is not ours.
constexpr qint64 largestRoster = 16LL * 1024 * 1024;

// A word's place is the enumerator's value: the writer indexes with the enum and the reader casts
// the index back. The order must follow Attendance here and VoteAnswer below, and a changed word
// makes files already saved unreadable.
constexpr std::array attendanceWords = {"not-called", "present", "present-voting", "absent"};
constexpr std::array answerWords = {"none", "passed", "yes", "no", "abstain"};

template <std::size_t N> int wordIndex(const std::array<const char *, N> &words, QStringView word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (word == QLatin1StringView(words[i]))
            return int(i);
    return -1;
}

// For the vote's item, which may hold the tabs and line breaks that part fields and records. The
// backslash is doubled too, so that a typed backslash and t does not read back as a tab.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// Undoes escaped(). False for a backslash at the very end or before a character that escaped()
// never puts there; `out` then holds just the part read so far.
bool unescaped(QStringView text, QString *out)
{
    out->clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            *out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        switch (text[i].unicode()) {
        case u'\\':
            *out += u'\\';
            break;
        case u't':
            *out += u'\t';
            break;
        case u'n':
            *out += u'\n';
            break;
        case u'r':
            *out += u'\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

QString damagedPath(const QString &folder)
{
    const QString stem =
        QStringLiteral("roster-damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(stem + QStringLiteral(".txt"));
    // exists() follows a link and is false when its target is gone, hence the second test. A
    // second damaged file within the same second gets the ending -2.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QDir(folder).filePath(stem + QStringLiteral("-%1.txt").arg(n));
    return path;
}

} // namespace

// Names go in unescaped, so one holding a tab or a line break would not read back. The closing
// count leaves out the header and itself: one delegation, a vote and one voter give 3.
QByteArray rosterFileBytes(const RosterContent &content)
{
    QByteArray bytes = header + '\n';
    int lines = 0;
    for (const Delegation &each : content.delegations) {
        bytes +=
            QByteArray("delegation\t") + attendanceWords[size_t(each.attendance)] + '\t' + each.name.toUtf8() + '\n';
        ++lines;
    }
    if (content.vote) {
        bytes += "vote\t" + escaped(content.vote->item).toUtf8() + '\n';
        ++lines;
        for (const Voter &each : content.vote->voters) {
            bytes += QByteArray("voter\t") + (each.mayAbstain ? "present" : "voting") + '\t' +
                answerWords[size_t(each.answer)] + '\t' + each.name.toUtf8() + '\n';
            ++lines;
        }
    }
    bytes += "end\t" + QByteArray::number(lines) + '\n';
    return bytes;
}

// Gives the whole content or nothing: one bad line refuses the file. `reason` is set only then,
// and its texts end with a full stop because load() puts them in the middle of its warning.
std::optional<RosterContent> readRosterFile(const QByteArray &bytes, QString *reason)
{
    const auto damaged = [reason](const QString &why) {
        *reason = why;
        return std::nullopt;
    };
    const qsizetype firstBreak = bytes.indexOf('\n');
    const QByteArray first = firstBreak < 0 ? bytes : bytes.left(firstBreak);
    if (first != header) {
        if (first.startsWith(headerStem))
            return damaged(QStringLiteral("它由较新版本的程序写入，这个版本读不了。"));
        return damaged(QStringLiteral("它不是代表团名单文件。"));
    }
    // Stateless makes a character cut off at the end of the bytes an error, rather than something
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return damaged(QStringLiteral("其中有无效的字节。"));
    QStringList lines = text.split(u'\n');
    // The last line ends with a line break.
    if (lines.size() < 3 || !lines.constLast().isEmpty())
        return damaged(QStringLiteral("它不完整。"));
    lines.removeLast();
    const QStringList end = lines.constLast().split(u'\t');
    bool counted = false;
    // Finds a file cut short or with lines lost. A header, two delegations and `end` are 4 lines,
    // so the count must be 4 - 2 = 2.
    if (end.size() != 2 || end.at(0) != QStringLiteral("end") || end.at(1).toInt(&counted) != lines.size() - 2 ||
        !counted)
        return damaged(QStringLiteral("它不完整。"));

    RosterContent content;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QString where = QStringLiteral("第 %1 行有误。").arg(i + 1);
        const QStringList fields = lines.at(i).split(u'\t');
        const QString &kind = fields.at(0);
        // Kind, number of fields and place must all fit, or the line falls to the last branch:
        // delegations stand before the vote, there is one vote at most, and voters follow it.
        if (kind == QStringLiteral("delegation") && fields.size() == 3 && !content.vote) {
            const int state = wordIndex(attendanceWords, fields.at(1));
            if (state < 0 || fields.at(2).isEmpty())
                return damaged(where);
            content.delegations.push_back({fields.at(2), Attendance(state)});
        } else if (kind == QStringLiteral("vote") && fields.size() == 2 && !content.vote) {
            VoteInProgress vote;
            if (!unescaped(fields.at(1), &vote.item))
                return damaged(where);
            content.vote = std::move(vote);
        } else if (kind == QStringLiteral("voter") && fields.size() == 4 && content.vote) {
            // "present" means the voter may abstain, "voting" that they may not, so "voting"
            // together with "abstain" refuses the file.
            const bool present = fields.at(1) == QStringLiteral("present");
            const int answer = wordIndex(answerWords, fields.at(2));
            if ((!present && fields.at(1) != QStringLiteral("voting")) || answer < 0 || fields.at(3).isEmpty() ||
                (!present && VoteAnswer(answer) == VoteAnswer::Abstain))
                return damaged(where);
            content.vote->voters.push_back({fields.at(3), present, VoteAnswer(answer)});
        } else {
            return damaged(where);
        }
    }
    return content;
}

RosterStore::RosterStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString RosterStore::path() const
{
    return QDir(m_folder).filePath(fileName);
}

RosterLoad RosterStore::load()
{
    RosterLoad loaded;
    m_damagedInPlace = false;
    const QString file = path();
    const QFileInfo info(file);
    // With an empty folder path() would point into the current directory. A link whose target is
    // gone goes on, to be treated as damaged.
    if (m_folder.isEmpty() || (!info.exists() && !info.isSymLink()))
        return loaded;

    QString why;
    if (info.isSymLink()) {
        // Not a file this program wrote: never read through it.
        why = QStringLiteral("它是一个符号链接。");
    } else {
        QByteArray bytes;
        const storage::FileResult read = storage::readWhole(file, largestRoster, &bytes);
        if (!read.ok()) {
            why = read.problem == storage::Problem::TooLarge
                ? QStringLiteral("它太大了。")
                : QStringLiteral("读取失败（%1）。").arg(read.detail.isEmpty() ? QStringLiteral("?") : read.detail);
        } else if (std::optional<RosterContent> content = readRosterFile(bytes, &why)) {
            loaded.status = RosterLoad::Status::Loaded;
            loaded.content = std::move(*content);
            return loaded;
        }
    }

    loaded.status = RosterLoad::Status::Damaged;
    const QString kept = damagedPath(m_folder);
    const QString shown = QDir::toNativeSeparators(file);
    if (QFile::rename(file, kept)) {
        loaded.keptAs = kept;
        // Given to arg() together, so that a percent sign and digit in a path are not taken for a
        // placeholder.
        loaded.warning = QStringLiteral("代表团名单文件 %1 已损坏，没有读取：%2原文件已保留为 %3。")
                             .arg(shown, why, QDir::toNativeSeparators(kept));
    } else {
        // Left where it is, and never written over.
        m_damagedInPlace = true;
        loaded.keptAs = file;
        loaded.warning = QStringLiteral("代表团名单文件 %1 已损坏，没有读取：%2它无法移走，所以保留在原处，"
                                        "名单的更改不会保存。")
                             .arg(shown, why);
    }
    return loaded;
}

bool RosterStore::save(const RosterContent &content, QString *reason)
{
    if (m_folder.isEmpty()) {
        *reason = QStringLiteral("没有保存代表团名单的文件夹。");
        return false;
    }
    // Comes before the empty case below, which would otherwise remove the damaged file instead of
    // keeping it.
    if (m_damagedInPlace) {
        // Moved aside now, if whatever held it has let it go.
        const QString kept = damagedPath(m_folder);
        if (!QFile::rename(path(), kept)) {
            *reason = QStringLiteral("已损坏的代表团名单文件 %1 仍在原处，不能覆盖它。")
                          .arg(QDir::toNativeSeparators(path()));
            return false;
        }
        m_damagedInPlace = false;
    }
    // No delegations and no vote: no file, so that a run that never used
    // the roster leaves nothing in the data folder, and the folder can go.
    if (content.delegations.empty() && !content.vote)
        return storage::removeOwnFile(path(), reason);
    if (!storage::makeOwnFolder(m_folder, reason))
        return false;
    const QByteArray bytes = rosterFileBytes(content);
    // On Windows a file cannot be replaced while another program reads it
    // (a virus scanner, an indexer): a failed write is tried again briefly.
    constexpr int attempts = 5;
    // Five tries have four pauses between them, some 80 ms in which the calling thread waits.
    for (int attempt = 1;; ++attempt) {
        if (storage::writeOwnFile(path(), bytes, reason))
            return true;
        if (attempt == attempts)
            return false;
        QThread::msleep(20);
    }
}

// A null `vote` means that none is in progress; without delegations either, the other save() keeps
// no file.
bool RosterStore::save(const Roster &roster, const RollCallVote *vote, QString *reason)
{
    RosterContent content;
    content.delegations = roster.delegations();
    if (vote)
        content.vote = VoteInProgress{vote->item(), vote->voters()};
    return save(content, reason);
}

} // namespace quorix::committee
