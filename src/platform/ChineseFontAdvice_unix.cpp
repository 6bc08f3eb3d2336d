/*
 * Returns fixed text with apt package names, whatever the Unix system; nothing is looked up at run
 * time.
 */
#include "platform/ChineseFontAdvice.h"

namespace quorix {

ChineseFontAdvice chineseFontAdvice()
{
    return {QStringLiteral("Install the package fonts-wqy-microhei (or fonts-noto-cjk), for example with: "
                           "sudo apt install fonts-wqy-microhei"),
        QStringLiteral("请安装软件包 fonts-wqy-microhei（或 fonts-noto-cjk）")};
}

} // namespace quorix
