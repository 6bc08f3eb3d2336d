#include "app/CommandLine.h"

#include "common/CodePage936.h"
#include "minutes/MinutesExport.h"
#include "platform/ProcessSetup.h"
#include "platform/Translations.h"
#include "storage/FileMessages.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace quorix {

namespace {

// The toolkit's own arguments, which it takes out before the program sees
// them: those followed by a value, then those that stand alone.
constexpr std::string_view toolkitWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
    "qmljsdebugger", "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "display", "name",
    "style", "stylesheet", "session", "visual"};
constexpr std::string_view toolkitAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

template <size_t N> bool among(std::string_view name, const std::string_view (&names)[N])
{
    for (std::string_view known : names)
        if (name == known)
            return true;
    return false;
}

void tell(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = lines.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

bool platformChosen(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument == "-platform" || argument.starts_with("-platform="))
            return true;
    }
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

bool wantsCommandLine(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (!argument.starts_with('-'))
            return true;
        argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
        const bool valueFollows = argument.find('=') == std::string_view::npos;
        const std::string_view name = argument.substr(0, argument.find('='));
        if (among(name, toolkitWithValue)) {
            if (valueFollows)
                ++i; // its value
            continue;
        }
        if (among(name, toolkitAlone))
            continue;
        return true;
    }
    return false;
}

int runCommandLine(int &argc, char **argv)
{
    // A file-size limit makes a long PDF fail with a message, not kill the export.
    prepareProcess();
    // Without a display of its own: the PDF needs fonts, not a screen.
    if (!platformChosen(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quorix"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));
    // Qt's own texts in --help, as in the window.
    installChineseTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quorix：模拟联合国会议记录程序。不带参数启动时打开主窗口。"));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption exportOption(QStringLiteral("export-pdf"),
        QStringLiteral("把记录文件 RECORD.txt 中的发言名单和会议记录导出为 PDF 文件 OUT.pdf（A4），不打开窗口。"));
    parser.addOption(exportOption);
    parser.addPositionalArgument(
        QStringLiteral("RECORD.txt"), QStringLiteral("要导出的记录文件（与 --export-pdf 一起）。"));
    parser.addPositionalArgument(
        QStringLiteral("OUT.pdf"), QStringLiteral("要写入的 PDF 文件（与 --export-pdf 一起）。"));

    if (!parser.parse(QGuiApplication::arguments())) {
        tell(QStringLiteral("quorix：") + parser.errorText() + QStringLiteral("\n用法见 quorix --help。"));
        return 2;
    }
    if (parser.isSet(helpOption))
        parser.showHelp(0);
    if (parser.isSet(versionOption))
        parser.showVersion();

    const QStringList files = parser.positionalArguments();
    if (!parser.isSet(exportOption)) {
        tell(QStringLiteral("quorix：多余的参数：") + files.join(QLatin1Char(' ')) +
            QStringLiteral("\n用法见 quorix --help。"));
        return 2;
    }
    if (files.size() != 2) {
        tell(QStringLiteral("quorix：--export-pdf 需要两个文件名：记录文件和 PDF 文件。\n"
                            "用法：quorix --export-pdf RECORD.txt OUT.pdf；详见 quorix --help。"));
        return 2;
    }

    if (!cp936::available()) {
        tell(QStringLiteral("quorix：") + storage::brokenTablesMessage());
        return 3;
    }
    const QString recordPath = files.at(0);
    const QString pdfPath = files.at(1);
    const RecordRead read = readRecordForMinutes(recordPath);
    if (!read.ok) {
        tell(QStringLiteral("quorix：无法读取记录文件 ") + QDir::toNativeSeparators(recordPath) + QStringLiteral("：") +
            read.reason);
        return 3;
    }
    const MinutesExport written =
        exportMinutesPdf(pdfPath, read.content.speakersList, read.content.record, {}, recordPath);
    if (written.outcome != MinutesExport::Outcome::Written) {
        tell(QStringLiteral("quorix：无法写入 PDF 文件 ") + QDir::toNativeSeparators(pdfPath) + QStringLiteral("：") +
            written.reason);
        return 4;
    }
    if (read.content.suspect())
        tell(QStringLiteral("quorix：警告：") + record::describeFindings(read.content).join(QLatin1Char(' ')) +
            QStringLiteral("PDF 中的发言名单或会议记录可能不完整。"));
    return 0;
}

} // namespace quorix
