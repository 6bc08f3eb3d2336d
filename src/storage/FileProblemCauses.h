#pragma once

#include <span>

namespace quorix {

// storage/FileProblems.h names them.
enum class FileProblem;

// One of the system's error codes and what it means to the chair. Qt words
// a failed file call with qt_error_string() of the code the system gave
// (errno on Unix, GetLastError() on Windows), so the same code always gives
// back the same text.
struct FileProblemCause {
    FileProblem problem;
    int code;
};

// The codes of this system (FileProblems_unix.cpp, FileProblems_win.cpp).
std::span<const FileProblemCause> fileProblemCauses();

// One of the system's error codes in the chair's language.
struct SystemErrorWords {
    int code;
    const char16_t *words;
};

// Every code this system's file calls give, in Chinese.
std::span<const SystemErrorWords> systemErrorWords();

} // namespace quorix
