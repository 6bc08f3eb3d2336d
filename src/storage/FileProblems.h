#pragma once

#include <QString>

namespace quorix {

// What made a file operation fail, read off the system's own error text
// (QFileDevice::errorString()), so that the chair is told the real cause.
enum class FileProblem {
    Other,
    NoPermission, // the file or its folder does not allow it
    DiskFull, // no space left, or the disk quota is used up
    FileTooLarge, // beyond the file-size limit of the process or file system
    FolderMissing, // a folder on the path does not exist
    ReadOnlyDisk, // the file system is mounted read-only
    InUse, // another program holds the file
};

FileProblem fileProblem(const QString &errorString);

// The system's own words for why a file call failed, in Chinese where they
// are the words of an error code that file calls give (Qt words each code
// in English, or in the system's language on Windows); other words as they
// are.
QString systemWords(const QString &errorString);

} // namespace quorix
