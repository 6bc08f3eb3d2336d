#pragma once

// A save in place that the program never finishes: run in a child process
// that the system ends part way through the write, as a crash or kill -9
// would.

#include "storage/Storage.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Whether the child was ended by the file-size limit while it wrote: its
// writes beyond `limit` bytes end it (SIGXFSZ). `options` must not tell of
// the limit, or the save is refused before anything is written.
inline bool saveKilledPartWay(
    const QString &path, const QByteArray &bytes, const quorix::storage::SaveOptions &options, qint64 limit)
{
#ifdef Q_OS_LINUX
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limited{};
        ::getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = rlim_t(limit);
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
            ::_exit(2);
        quorix::storage::saveFile(path, bytes, options);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
#else
    Q_UNUSED(path);
    Q_UNUSED(bytes);
    Q_UNUSED(options);
    Q_UNUSED(limit);
    return false;
#endif
}
