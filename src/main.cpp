#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "platform/QtServices.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(quorix::programTitle);
    // Lets Wayland desktops match the window to its desktop entry and icon.
    QApplication::setDesktopFileName(QStringLiteral(QUORIX_APP_ID));
    quorix::installChineseTranslations();

    quorix::QtServices system;
    const quorix::Services services = system.services();

    // Without these converters a record file could be garbled on saving.
    if (!quorix::cp936::available()) {
        services.messages->show(nullptr,
            QStringLiteral("找不到代码页 936（GBK）与 GB18030 的编码转换器，"
                           "程序无法安全地读写记录文件。\r请安装 ICU 后重新启动。"),
            QStringLiteral("错误！"), quorix::MessageStyle::Critical);
        return 1;
    }

    quorix::Form1 window(services);
    window.show();
    return QApplication::exec();
}
