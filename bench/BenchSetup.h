#pragma once

// What the benchmark programs that drive the real windows do first.

#include "common/CodePage936.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

namespace bench {

// The platform the caller chose, or Qt's offscreen one: these figures need
// no screen. Call it before the application exists.
inline void offscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Whether the record files can be converted; says so when they cannot.
inline bool codePageReady()
{
    if (quorix::cp936::available())
        return true;
    std::fprintf(stderr, "code page 936 converters missing\n");
    return false;
}

} // namespace bench
