#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

// Files of this process can grow no bigger than the given size while one
// lives (ulimit -f); SIGXFSZ is ignored (prepareProcess), so a write beyond
// it fails with "File too large".
class FileSizeLimit {
public:
    // No limit at all, as a given size.
    static constexpr qint64 unlimited = -1;

    explicit FileSizeLimit(qint64 bytes)
    {
#ifdef Q_OS_LINUX
        if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        rlimit limited = m_saved;
        limited.rlim_cur = bytes == unlimited ? RLIM_INFINITY : rlim_t(bytes);
        m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
#else
        Q_UNUSED(bytes);
#endif
    }
    ~FileSizeLimit()
    {
#ifdef Q_OS_LINUX
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
#endif
    }
    bool isSet() const
    {
        return m_set;
    }

private:
#ifdef Q_OS_LINUX
    rlimit m_saved{};
#endif
    bool m_set = false;
};
