#include "platform/CommandLineSystem.h"

#include <QGuiApplication>

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace quorix {

namespace {

// Whether the program has somewhere to write its messages: a console, or
// a file or pipe its starter handed it.
bool canWrite = false;

// Whoever started the program handed it a file, a pipe or a console for
// its error output (a redirection, another program reading it, Wine's
// terminal). A program started by a double click has none.
bool errorOutputHandedOver()
{
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool streamWritable(FILE *stream)
{
    const int descriptor = _fileno(stream);
    return descriptor >= 0 && _get_osfhandle(descriptor) >= 0;
}

} // namespace

const char *commandLinePlatform()
{
    return "windows";
}

void joinStartingConsole()
{
    canWrite = errorOutputHandedOver();
    const bool bothHandedOver = streamWritable(stdout) && streamWritable(stderr);
    if (!bothHandedOver && AttachConsole(ATTACH_PARENT_PROCESS)) {
        canWrite = true;
        // Streams already handed a file or a pipe keep it.
        if (!streamWritable(stdout))
            std::freopen("CONOUT$", "w", stdout);
        if (!streamWritable(stderr))
            std::freopen("CONOUT$", "w", stderr);
    }
}

void tellCommandLineUser(const QString &text, CommandLineMessage kind)
{
    const bool output = kind == CommandLineMessage::Output;
    if (canWrite) {
        FILE *stream = output ? stdout : stderr;
        std::fflush(stream);
        const HANDLE handle = HANDLE(_get_osfhandle(_fileno(stream)));
        DWORD mode = 0;
        const QString line = text + QLatin1Char('\n');
        // A console shows Unicode whatever its code page; a file or a pipe
        // gets the system's ANSI code page, as other programs of the
        // system write.
        if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
            DWORD written = 0;
            WriteConsoleW(
                handle, reinterpret_cast<const wchar_t *>(line.utf16()), DWORD(line.size()), &written, nullptr);
            return;
        }
        const QByteArray bytes = line.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
        std::fflush(stream);
        return;
    }
    QString boxText = text;
    boxText.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString title = QGuiApplication::applicationDisplayName();
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(boxText.utf16()),
        reinterpret_cast<const wchar_t *>(title.utf16()),
        MB_OK | MB_SETFOREGROUND | (kind == CommandLineMessage::Error ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace quorix
