/*
 * Holds the Unix side of the error lookup: one table sorts errno codes into causes, the other
 * gives them Chinese words. Callers walk either table and compare texts, so the first row whose
 * text matches decides. Each code with a cause here also has words, and a new one needs a row in
 * both.
 */
#include "storage/FileProblemCauses.h"
#include "storage/FileProblems.h"

#include <cerrno>

namespace quorix {

std::span<const FileProblemCause> fileProblemCauses()
{
    // Static, because the span returned only points at the rows and they must outlive the call.
    // Creating a file gives ENOENT when a folder on its path is absent, hence FolderMissing. Codes
    // that not every Unix defines stand behind #ifdef.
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

std::span<const SystemErrorWords> systemErrorWords()
{
    // EOPNOTSUPP gets its own row only where its number differs from ENOTSUP; on Linux the two are
    // equal and one row serves both.
    static const SystemErrorWords words[] = {
        {EPERM, u"不允许这样操作"},
        {ENOENT, u"文件或文件夹不存在"},
        {EINTR, u"操作被中断"},
        {EIO, u"输入输出错误（磁盘或设备可能有故障）"},
        {ENXIO, u"设备不存在或没有准备好"},
        {EBADF, u"文件句柄无效"},
        {EAGAIN, u"资源暂时不可用，请稍后再试"},
        {ENOMEM, u"内存不足"},
        {EACCES, u"没有权限"},
        {EBUSY, u"设备或资源正忙"},
        {EEXIST, u"文件已存在"},
        {EXDEV, u"不能在不同的磁盘之间移动文件"},
        {ENODEV, u"没有这个设备"},
        {ENOTDIR, u"路径中有一部分不是文件夹"},
        {EISDIR, u"这是一个文件夹"},
        {EINVAL, u"参数无效"},
        {ENFILE, u"系统中打开的文件太多"},
        {EMFILE, u"程序打开的文件太多"},
#ifdef ETXTBSY
        {ETXTBSY, u"文件正在被使用"},
#endif
        {EFBIG, u"文件太大"},
        {ENOSPC, u"磁盘空间不足"},
        {ESPIPE, u"不能在其中定位"},
        {EROFS, u"文件系统是只读的"},
        {EMLINK, u"链接太多"},
        {ENAMETOOLONG, u"文件名太长"},
        {ENOLCK, u"没有可用的锁"},
        {ENOSYS, u"系统不支持这项功能"},
        {ENOTEMPTY, u"文件夹不是空的"},
        {ELOOP, u"符号链接的层数太多"},
        {EDEADLK, u"这样做会造成死锁"},
        {EOVERFLOW, u"数值太大，超出了范围"},
        {EILSEQ, u"文件名中有无效的字符"},
        {ENOTSUP, u"不支持这项操作"},
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
        {EOPNOTSUPP, u"不支持这项操作"},
#endif
        {ETIMEDOUT, u"连接超时"},
        {ECANCELED, u"操作已取消"},
#ifdef EDQUOT
        {EDQUOT, u"磁盘配额已用完"},
#endif
#ifdef ESTALE
        {ESTALE, u"网络文件已失效"},
#endif
#ifdef ENOMEDIUM
        {ENOMEDIUM, u"驱动器中没有介质"},
#endif
#ifdef EREMOTEIO
        {EREMOTEIO, u"远程输入输出错误"},
#endif
        {ENOTCONN, u"网络连接已断开"},
        {EHOSTDOWN, u"远程主机已关闭"},
        {EHOSTUNREACH, u"无法连接远程主机"},
    };
    return words;
}

} // namespace quorix
