#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

// Lets fontconfig see only the font files QUORIX_TEST_FONT_FILES lists
// (separated by ':'), through a private configuration in a temporary folder
// that must live as long as the application. Call it before the application
// starts. Null, with `none` set, when none of the files is installed; null
// when the variable is unset.
inline std::unique_ptr<QTemporaryDir> useOnlyTestFonts(bool &none)
{
    none = false;
    const QByteArray files = qgetenv("QUORIX_TEST_FONT_FILES");
    if (files.isEmpty())
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>();
    const QDir dir(folder->path());
    bool any = false;
    for (const QByteArray &file : files.split(':')) {
        const QString path = QString::fromLocal8Bit(file);
        if (QFile::exists(path))
            any = QFile::link(path, dir.filePath(QFileInfo(path).fileName())) || any;
    }
    if (!any) {
        none = true;
        return nullptr;
    }
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(config.fileName()));
    const QByteArray path = dir.path().toLocal8Bit();
    config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" + path +
        "</dir>\n  <cachedir>" + path + "/cache</cachedir>\n</fontconfig>\n");
    config.close();
    qputenv("FONTCONFIG_FILE", config.fileName().toLocal8Bit());
    return folder;
}

// A test program's main: the fonts chosen first, then the tests run; with
// none of the listed fonts installed, the program says SKIP and passes.
template <class Test> int runWithOnlyTestFonts(int argc, char **argv)
{
    bool none = false;
    const auto fonts = useOnlyTestFonts(none);
    if (none) {
        std::printf("SKIP: none of the fonts is installed: %s\n", qgetenv("QUORIX_TEST_FONT_FILES").constData());
        return 0;
    }
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
