/*
 * Finds an error text's cause by wording each listed code afresh and comparing the two.
 */
#include "storage/FileProblems.h"

#include "storage/FileProblemCauses.h"

namespace quorix {

FileProblem fileProblem(const QString &errorString)
{
    const QString text = errorString.trimmed();
    if (text.isEmpty())
        return FileProblem::Other;
    // Where two codes share a wording, the earlier entry wins.
    for (const FileProblemCause &cause : fileProblemCauses())
        if (text == qt_error_string(cause.code).trimmed())
            return cause.problem;
    return FileProblem::Other;
}

} // namespace quorix
