/*
 * Turns the outcomes of reading, checking and writing files into the Chinese sentences shown to
 * the user. For the checks and failure functions an empty string means there is nothing to report,
 * so callers must test for it rather than show it. The texts are built in layers: saveFailure adds
 * what became of the old file to the words of writeWholeFailure, which takes its reason from
 * pathFailure or writeFailure and lets withDetail append the system's own message. readFailure
 * shares pathFailure and withDetail, so a problem is named alike in both directions. notAPdf opens
 * the file itself; the others work from what the caller passes in.
 */
#include "storage/FileMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace quorix::storage {

QString withDetail(const QString &reason, const QString &detail)
{
    // Without a system message the reason stands alone, so no empty pair of brackets is shown.
    if (detail.isEmpty())
        return reason;
    return reason + QStringLiteral("\r\n（系统信息：") + systemWords(detail) + QStringLiteral("）");
}

// Gives the sentence for a cause, without any system detail. `creating` changes only the
// NoPermission wording: the folder refuses a new file, as against the file refusing a change.
// Other falls through to the general sentence at the end, so the result is never empty.
QString writeFailure(FileProblem problem, bool creating)
{
    switch (problem) {
    case FileProblem::NoPermission:
        return creating ? QStringLiteral("没有写入权限：不能在该文件夹中新建文件。") : QStringLiteral("没有写入权限。");
    case FileProblem::DiskFull:
        return QStringLiteral("磁盘已满（或磁盘配额已用完）。");
    case FileProblem::FileTooLarge:
        return QStringLiteral("文件太大：超出了系统允许的文件大小上限。");
    case FileProblem::FolderMissing:
        return QStringLiteral("文件所在的文件夹不存在。");
    case FileProblem::ReadOnlyDisk:
        return QStringLiteral("文件所在的磁盘是只读的。");
    case FileProblem::InUse:
        return QStringLiteral("该文件正被其他程序使用。");
    case FileProblem::Other:
        break;
    }
    return QStringLiteral("写入时出错。");
}

namespace {

// What stands at the path, or does not, in the same words whether the file
// was to be read or written; empty where the system's error says more.
QString pathFailure(Problem problem)
{
    switch (problem) {
    case Problem::IsFolder:
        return QStringLiteral("这是一个文件夹，不是文件。");
    case Problem::Missing:
        return QStringLiteral("文件不存在。");
    case Problem::NotAFile:
        return QStringLiteral("这不是普通的文件。");
    case Problem::TooLarge:
        return QStringLiteral("文件太大（超过 256 MB），不是会议记录文件。");
    case Problem::FolderMissing:
        return writeFailure(FileProblem::FolderMissing, false);
    // These three say nothing about the path itself. The empty result sends the caller on to the
    // step, the cause and the system's detail.
    case Problem::None:
    case Problem::NoRoom:
    case Problem::System:
        break;
    }
    return QString();
}

} // namespace

QString readFailure(const FileResult &result)
{
    if (result.problem == Problem::None)
        return QString();
    // A folder missing on the way is told, when reading, as any other file
    // that does not open.
    if (result.problem != Problem::FolderMissing) {
        if (const QString failure = pathFailure(result.problem); !failure.isEmpty())
            return failure;
    }
    // Once the file was open, a failure to read it says nothing about permission or sharing, so
    // the cause is consulted only for the other steps.
    if (result.step == Step::Read)
        return withDetail(QStringLiteral("读取时出错。"), result.detail);
    const QString reason = result.cause == FileProblem::NoPermission ? QStringLiteral("无法打开文件：没有读取权限。")
        : result.cause == FileProblem::InUse ? QStringLiteral("无法打开文件：该文件正被其他程序使用。")
                                             : QStringLiteral("无法打开文件。");
    return withDetail(reason, result.detail);
}

// Says how far the record file got before it ended. The order matters: a file with no field at all
// is called empty first, then an unclosed quote places the end inside the speakers list, and what
// remains ended after a whole list but before the record.
QString contentFailure(const record::RecordFileContent &content)
{
    if (content.complete())
        return QString();
    if (content.fieldsRead == 0)
        return QStringLiteral("文件是空的，其中没有发言名单和会议记录。");
    if (content.unclosedQuote)
        return QStringLiteral("发言名单缺少结束的英文双引号（\"）：文件在发言名单中间就结束了，"
                              "可能没有保存完整或被截断，其中没有会议记录。");
    return QStringLiteral("文件在发言名单之后就结束了，其中没有会议记录。");
}

// Judges from the bytes alone whether they can be a record file, going from the most specific
// answer to the least: PDF, another known format, binary content, then a missing opening quote. An
// empty file is let through here, as contentFailure has its own words for a file without fields.
QString notARecord(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    if (bytes.startsWith("%PDF-"))
        return QStringLiteral("这是一个 PDF 文件，不是会议记录文件。先写记录文件，再写要导出的 PDF 文件。");
    // The first bytes of other programs' files: pictures, archives, office
    // documents, programs.
    static const QByteArray signatures[] = {QByteArray("\x89PNG"), QByteArray("\xFF\xD8\xFF"), QByteArray("GIF8"),
        QByteArray("PK\x03\x04"), QByteArray("\x1F\x8B"), QByteArray("7z\xBC\xAF"), QByteArray("Rar!"),
        QByteArray("\xD0\xCF\x11\xE0"),
        QByteArray("\x7F"
                   "ELF"),
        QByteArray("MZ"), QByteArray("BM")};
    // Short signatures such as "MZ" and "BM" could also open a plain text, but no record file is
    // lost by that: a record has to start with a double quote or a byte order mark, and none of
    // the signatures does. Only the wording of the refusal differs.
    if (std::any_of(std::begin(signatures), std::end(signatures),
            [&](const QByteArray &signature) { return bytes.startsWith(signature); }))
        return QStringLiteral("这是其他程序的文件（图片、压缩包、文档或程序），不是会议记录文件。");
    // UTF-16 text holds a zero byte in every Latin character; any other
    // text holds none, and few control characters besides tabs and line
    // breaks.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16) {
        // At most the first 64 KB are sampled, which bounds the work on a large file.
        const QByteArrayView sample = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 65536));
        const auto controls = std::count_if(sample.begin(), sample.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F;
        });
        // More than one control byte in a hundred refuses the file. In a full sample of 65536
        // bytes 655 pass (65500) and 656 do not (65600); in a file under 100 bytes a single one is
        // enough.
        if (controls * 100 > sample.size())
            return QStringLiteral("文件中大多是不是文字的字节，不是会议记录文件。");
    }
    // The speakers list opens the file in double quotes, after a byte order
    // mark where there is one.
    qsizetype first = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // In UTF-16 the quote is two bytes after the two-byte mark, 22 00 in little endian and 00 22
    // in big endian, hence the minimum of 4. The explicit length 2 keeps the zero byte, at which a
    // plain C string would end. The size tests come before the access, so a file holding nothing
    // but its mark counts as unquoted.
    const bool quoted = utf16 ? bytes.size() >= 4 &&
            (bytes.startsWith("\xFF\xFE") ? bytes.mid(2, 2) == QByteArray("\"\0", 2)
                                          : bytes.mid(2, 2) == QByteArray("\0\"", 2))
                              : bytes.size() > first && bytes.at(first) == '"';
    if (!quoted)
        return QStringLiteral("文件开头没有英文双引号（\"），不是本程序保存的会议记录文件。");
    return QString();
}

// Guards an export from replacing something that is not a PDF. A free path or a folder gives no
// objection here. An existing file that cannot be opened, or has fewer than five bytes, is refused
// too, since it could not be shown to be a PDF.
QString notAPdf(const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists() || !target.isFile())
        return QString();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-")
        return QString();
    return QStringLiteral("该位置已有一个文件，它不是 PDF 文件；导出的 PDF 不会替换它。");
}

QString writeWholeFailure(const FileResult &result)
{
    if (result.problem == Problem::None)
        return QString();
    // Has to be handled before pathFailure, which returns nothing for NoRoom; here the cause alone
    // explains the failure.
    if (result.problem == Problem::NoRoom)
        return writeFailure(result.cause, false);
    if (const QString failure = pathFailure(result.problem); !failure.isEmpty())
        return failure;
    if (result.step == Step::Check) {
        const QString reason = result.cause == FileProblem::NoPermission
            ? QStringLiteral("该文件是只读的（没有写入权限）。")
            : writeFailure(result.cause, false);
        return withDetail(reason, result.detail);
    }
    // Only a failed open of a file that did not exist counts as creating one. With NoPermission
    // that blames the folder; a later step, or a file that existed, gets the plain sentence.
    const bool creating = result.step == Step::Open || result.step == Step::InPlaceOpen ? !result.existed : false;
    return withDetail(writeFailure(result.cause, creating), result.detail);
}

// Adds to the reason what the user most needs to know: whether the old file still stands, and
// where its copy is. Each branch must promise no more than its step allows, so a new in-place step
// needs its own case or the cautious default.
QString saveFailure(const FileResult &result)
{
    if (result.ok())
        return QString();
    const QString unchanged = QStringLiteral("\r\n会议记录还没有保存；原有的文件没有改动。");
    const QString notSaved = QStringLiteral("\r\n会议记录还没有保存。");
    const QString copied = result.copyOfOld.isEmpty()
        ? QString()
        : QStringLiteral("\r\n原有的文件在改写之前已复制到：\r\n") + QDir::toNativeSeparators(result.copyOfOld);
    // Outside an in-place rewrite the old file was not touched, so it can be reported as unchanged
    // whatever the step.
    if (!result.inPlace)
        return writeWholeFailure(result) + unchanged;

    const QString tempRefused = QStringLiteral("该文件夹不允许先写入临时文件，");
    switch (result.step) {
    case Step::Copy:
        // Nothing is emptied that could not be kept first.
        return withDetail(
                   tempRefused + QStringLiteral("只能在原处改写文件，但原有的文件无法先复制一份。"), result.detail) +
            notSaved + QStringLiteral("原有的文件没有改动。请换一个位置保存。");
    // The contents are not yet overwritten at this step, so the old file is reported as unchanged,
    // but only where there was one.
    case Step::InPlaceOpen:
        if (result.problem == Problem::NoRoom)
            return writeFailure(result.cause, false) + QStringLiteral("\r\n") + tempRefused +
                QStringLiteral("只能在原处改写文件，而新的内容放不下。") + notSaved +
                (result.existed ? QStringLiteral("原有的文件没有改动。") : QString()) +
                QStringLiteral("请换一个位置保存。");
        return writeWholeFailure(result) + notSaved +
            (result.existed ? QStringLiteral("原有的文件没有改动。") : QString());
    // From here on the old contents are gone from the file, so the message says it is incomplete
    // and, where a copy was made, gives its path.
    case Step::InPlaceWrite:
        return writeWholeFailure(result) + notSaved + tempRefused +
            QStringLiteral("文件是在原处改写的，文件现在不完整。请换一个位置保存。") + copied;
    default:
        return writeWholeFailure(result) + notSaved +
            QStringLiteral("文件是在原处改写的，可能不完整。请换一个位置保存。") + copied;
    }
}

// One paragraph for each save, parted by a blank line, naming the damaged record and then its
// copy. The hint on opening the copy comes once at the end, and an empty list gives an empty text.
QString unfinishedSavesMessage(const std::vector<UnfinishedSave> &saves)
{
    QString text;
    for (const UnfinishedSave &save : saves) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += QStringLiteral("上次运行时，程序在原处改写以下记录文件的途中结束了，文件现在可能不完整：\r\n") +
            QDir::toNativeSeparators(save.record) + QStringLiteral("\r\n改写之前的原有文件已复制到：\r\n") +
            QDir::toNativeSeparators(save.copy);
    }
    if (!text.isEmpty())
        text += QStringLiteral("\r\n\r\n可以用“加载记录”打开这份副本。");
    return text;
}

QString brokenTablesMessage()
{
    return QStringLiteral("程序内置的代码页 936（GBK）与 GB18030 编码表已损坏，"
                          "程序无法安全地读写记录文件。\r请重新安装 Quorix。");
}

} // namespace quorix::storage
