#pragma once

#include "record/RecordFile.h"
#include "storage/Storage.h"

#include <QString>

namespace quorix::storage {

// A reason followed by the system's own words, where it gave any.
QString withDetail(const QString &reason, const QString &detail);

// Why a file could not be written, in the chair's words, from the system's
// own error; `creating` when no file stood there.
QString writeFailure(FileProblem problem, bool creating);

// Why a record file could not be read, as the window and the command line
// say it.
QString readFailure(const FileResult &result);

// Why a record file that was read holds no record: empty, cut in its
// speakers list or after it. Empty when it holds both texts.
QString contentFailure(const record::RecordFileContent &content);

// Why bytes read as a record file are none: a PDF (the names given the
// wrong way round), another program's binary file, or no text at all, or
// no quoted field where the first must begin. Empty when they may be one;
// an empty file is told by contentFailure.
QString notARecord(const QByteArray &bytes);

// Why an existing file at `path` may not be replaced by a PDF: it is no PDF
// itself (it does not begin with "%PDF-"). Empty where no file stands or a
// PDF does.
QString notAPdf(const QString &path);

// Why the record was not saved and what became of the old file.
QString saveFailure(const FileResult &result);

// Why a file the program writes whole (the PDF) could not be written: what
// saveFailure says of the file, without the record's words.
QString writeWholeFailure(const FileResult &result);

// Said at start-up of in-place saves that a run did not finish: each record
// and the copy of its old file. Empty when there are none.
QString unfinishedSavesMessage(const std::vector<UnfinishedSave> &saves);

// Said at start-up, and by the command line, when the code page tables built
// into the program fail their check.
QString brokenTablesMessage();

} // namespace quorix::storage
