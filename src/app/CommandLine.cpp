#include "app/CommandLine.h"

#include "common/CodePage936.h"
#include "minutes/Minutes.h"
#include "minutes/MinutesExport.h"
#include "platform/CommandLineSystem.h"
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

void tell(const QString &text, CommandLineMessage kind = CommandLineMessage::Error)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone CR too, as the message boxes show it.
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    tellCommandLineUser(lines, kind);
}

// Qt's usage line names the program by the path it was started from (on
// Windows always the full path of quorix.exe); the usage names the program.
QString helpWithProgramName(QString help)
{
    const QString startedAs = QCoreApplication::arguments().constFirst();
    const qsizetype at = help.indexOf(startedAs);
    if (!startedAs.isEmpty() && at >= 0 && at < help.indexOf(QLatin1Char('\n')))
        help.replace(at, startedAs.size(), QStringLiteral("quorix"));
    return help;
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
    int fileNames = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (!argument.starts_with('-')) {
            ++fileNames;
            continue;
        }
        // A lone "-" or "--" is no option of the toolkit's.
        if (argument == "-" || argument == "--")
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
    // One file name is a record for the window; more are the command line's
    // to refuse.
    return fileNames > 1;
}

QString recordFileToOpen(const QStringList &arguments)
{
    if (arguments.size() != 2 || arguments.at(1).isEmpty() || arguments.at(1).startsWith(QLatin1Char('-')))
        return QString();
    return arguments.at(1);
}

int runCommandLine(int &argc, char **argv)
{
    // A file-size limit makes a long PDF fail with a message, not kill the export.
    prepareProcess();
    joinStartingConsole();
    // Without a window: the PDF needs fonts, not a screen.
    if (!platformChosen(argc, argv))
        qputenv("QT_QPA_PLATFORM", commandLinePlatform());
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quorix"));
    // The title of a box that tells a message where there is no console.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorix"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));
    // Qt's own texts in --help, as in the window.
    installChineseTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quorix：模拟联合国会议记录程序。不带参数启动时打开主窗口。\n\n"
                                                    "退出状态：\n"
                                                    "  0  完成\n"
                                                    "  2  参数有误\n"
                                                    "  3  无法读取记录文件\n"
                                                    "  4  无法写入 PDF 文件"));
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
    // Told here rather than by the parser, which on Windows would show them
    // in a box even to a console.
    if (parser.isSet(helpOption)) {
        tell(helpWithProgramName(parser.helpText().chopped(1)), CommandLineMessage::Output);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        tell(QGuiApplication::applicationName() + QLatin1Char(' ') + QGuiApplication::applicationVersion(),
            CommandLineMessage::Output);
        return 0;
    }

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
    // Written all the same: the secretariat is told, in case the wrong file
    // was given.
    if (!recordHoldsEntries(read.content.record))
        tell(QStringLiteral("quorix：注意：记录文件 ") + QDir::toNativeSeparators(recordPath) +
                QStringLiteral(" 的会议记录中没有任何条目；PDF 文件照样写出，其中只有标题") +
                (minutesBlocks(read.content.speakersList, QString()).size() > 2 ? QStringLiteral("和发言名单。")
                                                                                : QStringLiteral("。")),
            CommandLineMessage::Notice);
    if (read.content.suspect())
        tell(QStringLiteral("quorix：警告：") + record::describeFindings(read.content).join(QLatin1Char(' ')) +
            QStringLiteral("PDF 中的发言名单或会议记录可能不完整。"));
    // As the window says it on a load: which encoding a file that reads
    // both ways was read in.
    if (const QString encoding = record::describeEncodingChoice(read.content); !encoding.isEmpty())
        tell(QStringLiteral("quorix：注意：记录文件 ") + QDir::toNativeSeparators(recordPath) + QStringLiteral("：") +
            encoding);
    return 0;
}

} // namespace quorix
