#include "storage/FileProblemCauses.h"
#include "storage/FileProblems.h"

#include <cerrno>

namespace quorix {

std::span<const FileProblemCause> fileProblemCauses()
{
    static const FileProblemCause causes[] = {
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
    return causes;
}

} // namespace quorix
