#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace quorix {

// What the dialog module asks of the system's open-file and save-file
// dialogs.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    // Descriptions and patterns in turn, each ending in a NUL, closed by an
    // extra NUL: the prepared filter.
    QString filter;
    int filterIndex = 0; // 0 and 1 both select the first file type
    QString defaultExtension; // without its dot; empty for none
    QString initialFileName; // a full path, or empty
    // The folder of the file chosen last in either dialog, kept after a
    // cancelled one; empty before any. The dialog opens there when it has
    // no initial file name.
    QString lastFolder;
};

struct FileDialogResult {
    int result = 0; // 1 when a file was chosen
    QString fileName; // the chosen path
};

// The system's file dialogs. They return when the operator closes them.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual FileDialogResult show(QWidget *owner, const FileDialogRequest &request) = 0;
};

// Milliseconds since some fixed moment, wrapping at 2^32.
class TickCount {
public:
    virtual ~TickCount() = default;
    virtual std::uint32_t tickCount() = 0;
};

} // namespace quorix
