/*
 * Sends messages to the C standard streams in the locale's encoding.
 */
#include "platform/CommandLineSystem.h"

#include <cstdio>

namespace quorix {

const char *commandLinePlatform()
{
    return "offscreen";
}

void joinStartingConsole() { }

void tellCommandLineUser(const QString &text, CommandLineMessage kind)
{
    FILE *stream = kind == CommandLineMessage::Output ? stdout : stderr;
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // A piped stdout is buffered, so this pushes the message out at once.
    std::fflush(stream);
}

} // namespace quorix
