#pragma once

// Poppler's command-line tools read the PDFs the program writes, as any
// reader of the minutes would: their text, their fonts and their pages.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace poppler {

// The tool's standard output, or a null string when it is missing or fails.
inline QString run(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of the pages `first` to `last` (0: to the end) in reading order.
inline QString text(const QString &pdf, int first = 1, int last = 0)
{
    // -raw: in the order the page draws its text. The layout reading splits a
    // line at wide blanks (AR PL UMing's are), which the minutes do not.
    QStringList arguments = {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
        QStringLiteral("-f"), QString::number(first)};
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    arguments << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

// Runs of blanks as one blank: the tools write a text's two blanks as one.
inline QString squeezed(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return text.replace(blanks, QStringLiteral(" "));
}

// Page `page` as pdftoppm renders it at `dpi`, in grey; a null image when it
// cannot.
inline QImage render(const QString &pdf, int page, int dpi)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return QImage();
    const QString stem = dir.filePath(QStringLiteral("page"));
    // It writes nothing on its standard output; the picture tells.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// What the tool says on its standard error about the file: empty when it
// reads it without a complaint.
inline QString complaints(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QStringLiteral("%1 is missing").arg(tool);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("%1 did not finish").arg(tool);
    QString said = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (process.exitCode() != 0)
        said += QStringLiteral(" (exit code %1)").arg(process.exitCode());
    return said;
}

// The text of each page, in reading order.
inline QStringList pageTexts(const QString &pdf)
{
    QStringList pages = text(pdf).split(QLatin1Char('\f'));
    // The tool ends every page with a form feed.
    if (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages;
}

// Every page as pdftoppm renders it at `dpi`, in grey.
inline QList<QImage> renderAll(const QString &pdf, int dpi)
{
    QList<QImage> images;
    QTemporaryDir dir;
    if (!dir.isValid())
        return images;
    const QString stem = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, stem});
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    // page-01.png, page-02.png...: the same width for every number.
    for (const QString &file : files)
        images.append(QImage(dir.filePath(file)).convertToFormat(QImage::Format_Grayscale8));
    return images;
}

// The size of each page in points, as pdfinfo gives it.
inline QList<QSizeF> pageSizes(const QString &pdf, int pages)
{
    QList<QSizeF> sizes;
    static const QRegularExpression line(
        QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption);
    const QString info = run(QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(pages), pdf});
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return sizes;
}

inline int pages(const QString &pdf)
{
    static const QRegularExpression line(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The object number of every picture the pages draw, in order, as pdfimages
// lists them (a picture's transparency is a picture of its own).
inline QList<int> images(const QString &pdf)
{
    QList<int> objects;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    // page num type width height color comp bpc enc interp object ID ...
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList words = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 12)
            objects.append(words.at(10).toInt());
    }
    return objects;
}

struct Font {
    QString name;
    QString type;
    bool embedded = false;
};

// The fonts pdffonts lists, from its table of fixed-width columns.
inline QList<Font> fonts(const QString &pdf)
{
    QList<Font> fonts;
    const QStringList lines = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
    // name, type, encoding, emb, sub, uni, object, ID: all but the type are
    // one word each.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList words = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 8)
            continue;
        const qsizetype emb = words.size() - 5;
        fonts.append(
            {words.first(), words.mid(1, emb - 2).join(QLatin1Char(' ')), words.at(emb) == QStringLiteral("yes")});
    }
    return fonts;
}

// Each word pdftotext finds, with its box in points, and the page's size.
struct Word {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct Page {
    double width = 0, height = 0;
    QList<Word> words;
};

inline QList<Page> words(const QString &pdf)
{
    QList<Page> pages;
    const QString html = run(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QString &chunk : html.split(QStringLiteral("</page>"))) {
        const QRegularExpressionMatch size = page.match(chunk);
        if (!size.hasMatch())
            continue;
        Page current{size.captured(1).toDouble(), size.captured(2).toDouble(), {}};
        for (auto it = word.globalMatch(chunk); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            current.words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        pages.append(current);
    }
    return pages;
}

} // namespace poppler
