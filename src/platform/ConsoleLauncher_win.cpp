// quorix.com, the command line's Quorix on Windows. quorix.exe is a
// program of the desktop: typed into an interactive cmd.exe it neither
// holds the prompt until it ends nor leaves its exit status in %errorlevel%.
// This small console program beside it starts quorix.exe with the same
// arguments, hands it this console's own input and output (so its messages
// reach the console, or the file or pipe the console redirected, as
// quorix.exe writes them there itself), waits for it and ends with its
// status. cmd.exe prefers quorix.com over quorix.exe when `quorix` is typed.
// No Qt here: it must start at once and carry nothing but itself.

#include <windows.h>

#include <string>

namespace {

// What stands after the program's own name in the command line, unparsed:
// quorix.exe parses it as it would have parsed it typed for itself. The
// program's name follows the rule of the system's parser for it: in quotes
// up to the next quote, otherwise up to the first blank or tab.
const wchar_t *afterProgramName(const wchar_t *line)
{
    bool quoted = false;
    for (; *line; ++line) {
        if (*line == L'"')
            quoted = !quoted;
        else if (!quoted && (*line == L' ' || *line == L'\t'))
            break;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

// quorix.exe in this program's own folder (never one found on the PATH).
std::wstring windowProgram()
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    const size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash + 1);
    return path + L"quorix.exe";
}

// The handle, inheritable, for quorix.exe; an absent one stays absent.
HANDLE handedOn(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle && handle != INVALID_HANDLE_VALUE)
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

// The reason quorix.exe could not be started, on standard error, in the
// words of the system's language.
void tellNotStarted(const std::wstring &program, DWORD error)
{
    wchar_t *reason = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t *>(&reason), 0, nullptr);
    std::wstring text = L"quorix：无法启动 " + program + L"：" + (reason ? reason : L"") + L"\n";
    if (reason)
        LocalFree(reason);
    const HANDLE errorOutput = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(errorOutput, &mode)) {
        WriteConsoleW(errorOutput, text.c_str(), DWORD(text.size()), &written, nullptr);
        return;
    }
    // A file or a pipe gets the console's code page, as quorix.exe writes.
    const UINT codePage = GetConsoleOutputCP() ? GetConsoleOutputCP() : GetACP();
    const int size = WideCharToMultiByte(codePage, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    WriteFile(errorOutput, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

} // namespace

int wmain()
{
    const std::wstring program = windowProgram();
    std::wstring commandLine = L"\"" + program + L"\"";
    const wchar_t *arguments = afterProgramName(GetCommandLineW());
    if (*arguments) {
        commandLine += L' ';
        commandLine += arguments;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handedOn(STD_INPUT_HANDLE);
    startup.hStdOutput = handedOn(STD_OUTPUT_HANDLE);
    startup.hStdError = handedOn(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(
            program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        tellNotStarted(program, GetLastError());
        return 1;
    }
    CloseHandle(started.hThread);
    // Ctrl+C in the console must not end this program while Quorix goes on
    // without it (the console would take its prompt back, the status lost);
    // Quorix itself, a program of the desktop, never sees Ctrl+C, so an
    // open window with an unsaved record is never ended from here.
    SetConsoleCtrlHandler(nullptr, TRUE);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    return int(status);
}
