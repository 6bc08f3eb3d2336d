#include "platform/FileProblems.h"

#include <cerrno>
#include <initializer_list>

namespace quorix {

namespace {

struct Cause {
    FileProblem problem;
    int code;
};

// Qt words a failed file call with qt_error_string() of the system's error
// number, so the same call gives back the same text for each number. Where
// Qt reports the system's own error codes instead (Windows), no text
// matches and the failure is worded in general, with the system's text.
const std::initializer_list<Cause> causes = {
    {FileProblem::NoPermission, EACCES},
    {FileProblem::NoPermission, EPERM},
    {FileProblem::DiskFull, ENOSPC},
#ifdef EDQUOT
    {FileProblem::DiskFull, EDQUOT},
#endif
    {FileProblem::FileTooLarge, EFBIG},
    {FileProblem::FolderMissing, ENOENT},
    {FileProblem::FolderMissing, ENOTDIR},
    {FileProblem::ReadOnlyDisk, EROFS},
    {FileProblem::InUse, EBUSY},
#ifdef ETXTBSY
    {FileProblem::InUse, ETXTBSY},
#endif
};

} // namespace

FileProblem fileProblem(const QString &errorString)
{
    const QString text = errorString.trimmed();
    if (text.isEmpty())
        return FileProblem::Other;
    for (const Cause &cause : causes)
        if (text == qt_error_string(cause.code).trimmed())
            return cause.problem;
    return FileProblem::Other;
}

} // namespace quorix
