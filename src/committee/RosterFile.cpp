#include "committee/RosterFile.h"

#include <QRegularExpression>
#include <QSet>

namespace quorix::committee {

namespace {

// Enough reasons for the chair to see what is wrong with a file.
constexpr int reasonsKept = 20;

} // namespace

QString ImportResult::summary() const
{
    QString text;
    if (added == 0 && duplicates == 0 && refusedLines == 0)
        text = QStringLiteral("文件中没有代表团名称。");
    else
        text = QStringLiteral("已添加 %1 个代表团").arg(added);
    QStringList skipped;
    if (duplicates > 0)
        skipped.append(QStringLiteral("%1 个重复的名称").arg(duplicates));
    if (refusedLines > 0)
        skipped.append(QStringLiteral("%1 个不合要求的名称").arg(refusedLines));
    if (!skipped.isEmpty())
        text += QStringLiteral("，跳过 ") + skipped.join(QStringLiteral("和"));
    if (!text.endsWith(u'。'))
        text += u'。';
    if (invalidBytes > 0)
        text += QStringLiteral("文件中有 %1 处字节不是有效的字符，它可能不是代表团名单。").arg(invalidBytes);
    return text;
}

ImportResult importNames(Roster &roster, const QByteArray &bytes)
{
    ImportResult result;
    const record::DecodedText decoded = record::decodeText(bytes);
    result.encoding = decoded.encoding;
    result.invalidBytes = decoded.invalidBytes;
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n|\\x{2028}|\\x{2029}"));
    const QStringList lines = decoded.text.split(lineBreak);
    // The roster's own check is by name, one pass each; the file's names so
    // far are in a set, so that a long file is not read over and over.
    QSet<QString> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = Roster::keptName(lines.at(i));
        if (name.isEmpty()) {
            // The line break at the end of the last line leaves no line.
            if (i + 1 < lines.size() || !lines.at(i).isEmpty())
                ++result.blankLines;
            continue;
        }
        const QString key = name.toCaseFolded();
        if (seen.contains(key) || roster.indexOf(name) >= 0) {
            ++result.duplicates;
            continue;
        }
        const Outcome outcome = roster.add(name);
        if (!outcome.ok()) {
            if (result.refused.size() < reasonsKept)
                result.refused.append(QStringLiteral("第 %1 行：%2").arg(i + 1).arg(outcome.refusal));
            ++result.refusedLines;
            continue;
        }
        seen.insert(key);
        ++result.added;
    }
    return result;
}

ImportResult importFile(Roster &roster, const QString &path, storage::FileResult *file)
{
    QByteArray bytes;
    *file = storage::readWhole(path, largestList, &bytes);
    if (!file->ok())
        return {};
    return importNames(roster, bytes);
}

QByteArray exportBytes(const Roster &roster)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const Delegation &each : roster.delegations()) {
        bytes += each.name.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

storage::FileResult exportFile(const Roster &roster, const QString &path)
{
    return storage::saveFile(path, exportBytes(roster), storage::SaveOptions{});
}

} // namespace quorix::committee
