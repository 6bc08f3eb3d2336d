#pragma once

// A file's bytes read or written whole, for tests that compare what the
// program left on disk.

#include <QByteArray>
#include <QFile>
#include <QString>

// The file's bytes, or "<unreadable>" (which no test expects).
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
