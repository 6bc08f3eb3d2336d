#include "storage/FileProblemCauses.h"
#include "storage/FileProblems.h"

#include <windows.h>

// Missing from mingw-w64's headers.
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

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

// Qt words these codes in the system's language; on a Windows that is not
// Chinese the chair reads them in Chinese all the same.
std::span<const SystemErrorWords> systemErrorWords()
{
    static const SystemErrorWords words[] = {
        {ERROR_FILE_NOT_FOUND, u"找不到文件"},
        {ERROR_PATH_NOT_FOUND, u"找不到路径"},
        {ERROR_TOO_MANY_OPEN_FILES, u"打开的文件太多"},
        {ERROR_ACCESS_DENIED, u"拒绝访问"},
        {ERROR_INVALID_HANDLE, u"文件句柄无效"},
        {ERROR_NOT_ENOUGH_MEMORY, u"内存不足"},
        {ERROR_OUTOFMEMORY, u"内存不足"},
        {ERROR_INVALID_DRIVE, u"找不到驱动器"},
        {ERROR_NOT_SAME_DEVICE, u"不能在不同的磁盘之间移动文件"},
        {ERROR_WRITE_PROTECT, u"磁盘有写保护"},
        {ERROR_NOT_READY, u"设备没有准备好"},
        {ERROR_CRC, u"数据错误（循环冗余检查）"},
        {ERROR_SEEK, u"找不到磁盘上的指定区域"},
        {ERROR_WRITE_FAULT, u"写入设备时出错"},
        {ERROR_READ_FAULT, u"读取设备时出错"},
        {ERROR_GEN_FAILURE, u"设备出了故障"},
        {ERROR_SHARING_VIOLATION, u"另一个程序正在使用此文件"},
        {ERROR_LOCK_VIOLATION, u"另一个程序锁定了文件的一部分"},
        {ERROR_HANDLE_DISK_FULL, u"磁盘已满"},
        {ERROR_DISK_FULL, u"磁盘空间不足"},
        {ERROR_NOT_SUPPORTED, u"不支持这项操作"},
        {ERROR_BAD_NETPATH, u"找不到网络路径"},
        {ERROR_NETWORK_ACCESS_DENIED, u"网络访问被拒绝"},
        {ERROR_UNEXP_NET_ERR, u"网络出现意外的错误"},
        {ERROR_FILE_EXISTS, u"文件已存在"},
        {ERROR_ALREADY_EXISTS, u"文件已存在"},
        {ERROR_INVALID_PARAMETER, u"参数无效"},
        {ERROR_INVALID_NAME, u"文件名、文件夹名或卷标的写法不对"},
        {ERROR_FILENAME_EXCED_RANGE, u"文件名太长"},
        {ERROR_DIR_NOT_EMPTY, u"文件夹不是空的"},
        {ERROR_DIRECTORY, u"文件夹名称无效"},
        {ERROR_PRIVILEGE_NOT_HELD, u"没有所需的特权"},
        {ERROR_FILE_TOO_LARGE, u"文件太大"},
        {ERROR_CANT_ACCESS_FILE, u"无法访问文件"},
        {ERROR_CANT_RESOLVE_FILENAME, u"无法解析文件名"},
        {ERROR_DISK_QUOTA_EXCEEDED, u"磁盘配额已用完"},
        {ERROR_SEM_TIMEOUT, u"等待超时"},
        {ERROR_OPERATION_ABORTED, u"操作已取消"},
        {ERROR_DEV_NOT_EXIST, u"设备不存在"},
    };
    return words;
}

} // namespace quorix
