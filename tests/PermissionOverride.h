#pragma once

// Permissions bind a test even when it runs as root (as CI does): while a
// WithoutPermissionOverride lives, the thread gives up its power to override
// file permissions.

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
#ifdef Q_OS_LINUX
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
#endif
    }
    ~WithoutPermissionOverride()
    {
#ifdef Q_OS_LINUX
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
#endif
    }

    // Whether permissions now bind this process: it is no superuser, or it
    // gave up the powers that would let it ignore them.
    bool binds() const
    {
#ifdef Q_OS_UNIX
        return ::geteuid() != 0 || m_dropped;
#else
        return true;
#endif
    }

private:
#ifdef Q_OS_LINUX
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
#endif
    bool m_dropped = false;
};
