#include "storage/FileProblemCauses.h"
#include "storage/FileProblems.h"

#include <windows.h>

namespace quorix {

// Qt's file calls on Windows report GetLastError(): these codes, not errno.
std::span<const FileProblemCause> fileProblemCauses()
{
    static const FileProblemCause causes[] = {
        {FileProblem::NoPermission, ERROR_ACCESS_DENIED},
        {FileProblem::NoPermission, ERROR_PRIVILEGE_NOT_HELD},
        {FileProblem::DiskFull, ERROR_DISK_FULL},
        {FileProblem::DiskFull, ERROR_HANDLE_DISK_FULL},
        {FileProblem::FileTooLarge, ERROR_FILE_TOO_LARGE},
        {FileProblem::FolderMissing, ERROR_PATH_NOT_FOUND},
        {FileProblem::FolderMissing, ERROR_FILE_NOT_FOUND},
        {FileProblem::FolderMissing, ERROR_BAD_NETPATH},
        {FileProblem::ReadOnlyDisk, ERROR_WRITE_PROTECT},
        // Another program has the file open without sharing it, or has
        // locked part of it: common on Windows, where editors do.
        {FileProblem::InUse, ERROR_SHARING_VIOLATION},
        {FileProblem::InUse, ERROR_LOCK_VIOLATION},
    };
    return causes;
}

} // namespace quorix
