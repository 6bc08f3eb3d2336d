/*
 * Turns an error text back into a code by wording each code in the platform's tables with
 * qt_error_string() and comparing trimmed texts, which yields a cause or Chinese words.
 */
#include "storage/FileProblems.h"

#include "storage/FileProblemCauses.h"

namespace quorix {

FileProblem fileProblem(const QString &errorString)
{
    const QString text = errorString.trimmed();
    if (text.isEmpty())
        return FileProblem::Other;
    // On Unix, the text of ENOSPC stops at its row and gives DiskFull.
    for (const FileProblemCause &cause : fileProblemCauses())
        if (text == qt_error_string(cause.code).trimmed())
            return cause.problem;
    return FileProblem::Other;
}

QString systemWords(const QString &errorString)
{
    const QString text = errorString.trimmed();
    if (text.isEmpty())
        return errorString;
    for (const SystemErrorWords &words : systemErrorWords())
        if (text == qt_error_string(words.code).trimmed())
            return QString::fromUtf16(words.words);
    return errorString;
}

} // namespace quorix
