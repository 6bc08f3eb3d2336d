#pragma once

// File systems and modes as the tests need them: the umask for a while, a
// file's mode, and a small file system of its own.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QString>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#ifdef Q_OS_UNIX
// The umask of a test's process for as long as it lives.
struct WithUmask {
    explicit WithUmask(mode_t mask)
        : saved(::umask(mask))
    {
    }
    ~WithUmask() { ::umask(saved); }
    mode_t saved;
};

inline mode_t modeOf(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : mode_t(01000);
}
#endif

// A small file system of its own, made full on purpose; unmounted when the
// test ends. Mounting needs root and a system that allows it.
struct SmallFileSystem {
    explicit SmallFileSystem(const QString &where, const QString &size = QStringLiteral("64k"))
        : path(where)
    {
        QDir().mkpath(path);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=%1,mode=0700").arg(size), QStringLiteral("tmpfs"), path});
        mounted = mount.waitForFinished(20000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!mounted)
            why = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    ~SmallFileSystem()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
    }
    // Takes every byte that is left.
    bool fill() const
    {
        QFile filler(QDir(path).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(512, 'x');
        while (filler.write(block) > 0) { }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) > 0) { }
        return true;
    }
    void empty() const { QFile::remove(QDir(path).filePath(QStringLiteral("filler"))); }
    // Takes all but `bytes` of what is left; false where that cannot be
    // made exact.
    bool leave(qint64 bytes) const
    {
        const qint64 available = QStorageInfo(path).bytesAvailable();
        QFile filler(QDir(path).filePath(QStringLiteral("filler")));
        if (available < bytes || !filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        for (qint64 left = available - bytes; left > 0; left -= block.size())
            if (filler.write(block.constData(), std::min<qint64>(left, block.size())) <= 0)
                return false;
        filler.close();
        QStorageInfo now(path);
        now.refresh();
        return now.bytesAvailable() == bytes;
    }

    QString path;
    bool mounted = false;
    QString why;
};
