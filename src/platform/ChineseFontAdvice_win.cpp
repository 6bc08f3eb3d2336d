#include "platform/ChineseFontAdvice.h"

namespace quorix {

// Windows has no packages to name: its Chinese fonts come with the
// Chinese language or as an optional feature of the system.
ChineseFontAdvice chineseFontAdvice()
{
    return {QStringLiteral("Add a Chinese font to Windows: in Settings, Apps, Optional features, add the feature "
                           "\"Chinese (Simplified) Supplemental Fonts\"; or in Settings, Time & language, "
                           "Language, add the language Chinese (Simplified)."),
        QStringLiteral("请在 Windows 的“设置”→“应用”→“可选功能”中添加“中文(简体)补充字体”，"
                       "或在“设置”→“时间和语言”→“语言”中添加中文（简体）语言")};
}

} // namespace quorix
