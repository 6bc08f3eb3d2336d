#pragma once

// Lists of delegations as text files, one name a line: read from a file
// the chair picks, written to one for another program or a later session.
//
// A list is read as record files are (code page 936, UTF-8, or UTF-16 with
// its byte-order mark, told apart by the same rule). Blank lines are
// skipped; blanks at either end of a name are dropped; a name already in the
// roster, or earlier in the file, is skipped; a name the roster refuses
// (too long, holding a tab) is skipped with its reason. What was added and
// skipped is counted, for the chair's message.
//
//     ImportResult result = importNames(roster, bytes);
//     result.summary();   // "已添加 20 个代表团，跳过 2 个重复的名称。"

#include "committee/Roster.h"
#include "record/RecordFile.h"
#include "storage/Storage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorix::committee {

struct ImportResult {
    int added = 0;
    int blankLines = 0;
    int duplicates = 0; // already in the roster or earlier in the file
    // Lines refused for another reason (a tab in the name, too long), and
    // the first 20 of them as "第 7 行：<reason>".
    int refusedLines = 0;
    QStringList refused;
    record::FileEncoding encoding = record::FileEncoding::CodePage936;
    // Code page 936 bytes that read as no character: the file may not be a
    // list of names at all.
    int invalidBytes = 0;

    // One sentence for the chair: how many were added, and how many skipped
    // and why (blank lines are not mentioned).
    QString summary() const;
};

// The largest list read: far more than any committee has.
constexpr qint64 largestList = 4 * 1024 * 1024;

// Adds the names in a list's bytes at the end of the roster.
ImportResult importNames(Roster &roster, const QByteArray &bytes);

// Reads a list from a file (the storage module's checks and limits) and
// adds its names. `file` tells why a file could not be read; nothing is
// added then.
ImportResult importFile(Roster &roster, const QString &path, storage::FileResult *file);

// The names, one a line ending CR LF, in UTF-8 with its byte-order mark (so
// that Windows' Notepad reads it as UTF-8).
QByteArray exportBytes(const Roster &roster);
// Written whole through the storage module's safe save.
storage::FileResult exportFile(const Roster &roster, const QString &path);

} // namespace quorix::committee
