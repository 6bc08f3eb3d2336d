#pragma once

#include "platform/FileDialogs.h"

namespace quorix {

// Milliseconds since the system started, wrapping at 2^32 (about 49.7
// days): GetTickCount on Windows, the monotonic clock elsewhere. Only
// differences between two readings mean anything.
class SystemTickCount final : public TickCount {
public:
    std::uint32_t tickCount() override;
};

} // namespace quorix
