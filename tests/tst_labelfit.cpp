#include "Form1Fixture.h"
#include "OnlyFonts.h"

#include "forms/Form1.h"
#include "forms/Form2.h"
#include "look/Contrast.h"
#include "look/Fonts.h"
#include "widgets/Frame.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace quorix;

namespace {

// How much text a picture holds: the sum of every pixel's coverage, from 0
// (the background) to 1 (the text's colour), and the rows the text covers.
struct Ink {
    double mass = 0;
    int top = -1;
    int bottom = -1;
};

Ink inkOf(const QImage &image, QColor background, QColor text)
{
    const int span = std::max({std::abs(text.red() - background.red()), std::abs(text.green() - background.green()),
        std::abs(text.blue() - background.blue()), 1});
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                std::abs(c.blue() - background.blue())});
            if (d * 4 < span)
                continue;
            ink.mass += std::min(1.0, double(d) / span);
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    }
    return ink;
}

// The whole text in the label's font, black on white, with room all round.
Ink freeInk(const QLabel *label)
{
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QImage image(label->width() + 400, int(lines.size()) * metrics.lineSpacing() + 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(100, 100 + metrics.ascent() + i * metrics.lineSpacing(), lines.at(i));
    painter.end();
    return inkOf(image, Qt::white, Qt::black);
}

} // namespace

// Every label of fixed height shows its whole text in whichever CJK font
// stands in for 宋体: what the label shows holds as much of the text's ink
// as the text drawn with room all round, in the label's own font. CTest
// runs this once with the machine's fonts and once for each common CJK font
// alone.
class TestLabelFit : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init() { makeForm(); }
    void cleanup() { dropForm(); }

    void theFontAskedForStandsIn();
    void labelsShowTheirWholeText_data();
    void labelsShowTheirWholeText();
    void sizeChooserLabelDrawsItsBorder();
    void recordHintEndsInsideItsFrame();

private:
    void checkWhole(QLabel *label);
};

void TestLabelFit::theFontAskedForStandsIn()
{
    const QByteArray expected = qgetenv("QUORIX_EXPECT_FONT");
    if (expected.isEmpty())
        QSKIP("the machine's own fonts");
    QCOMPARE(QFontInfo(songti(9)).family(), QString::fromUtf8(expected));
    QCOMPARE(QFontInfo(songti(72, FontStyle::Bold)).family(), QString::fromUtf8(expected));
}

void TestLabelFit::labelsShowTheirWholeText_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    // The text a label showing a value shows then; empty keeps the caption.
    QTest::addColumn<QString>("text");

    for (const char *name : {"Label2", "Label1", "Label4", "Label12", "Label11", "Label8", "Label9", "Label10",
             "Label5", "Label13", "Label14", "Label18", "Label17", "Label19", "Label16", "Label20", "Label21"})
        QTest::newRow(name) << QStringLiteral("Form1") << QString::fromLatin1(name) << QString();
    QTest::newRow("Label7 placeholder") << QStringLiteral("Form1") << QStringLiteral("Label7") << QString();
    QTest::newRow("Label7 date") << QStringLiteral("Form1") << QStringLiteral("Label7") << QStringLiteral("12-22-2026");
    QTest::newRow("Label6 placeholder") << QStringLiteral("Form1") << QStringLiteral("Label6") << QString();
    QTest::newRow("Label6 time") << QStringLiteral("Form1") << QStringLiteral("Label6") << QStringLiteral("10:23:59");
    QTest::newRow("Label15 result") << QStringLiteral("Form1") << QStringLiteral("Label15")
                                    << QStringLiteral("简单多数： 97\n2/3多数： 129\n20%： 39");
    QTest::newRow("Form2 Label4") << QStringLiteral("Form2") << QStringLiteral("Label4") << QString();
    QTest::newRow("Form2 Label1") << QStringLiteral("Form2") << QStringLiteral("Label1") << QStringLiteral("59");
    QTest::newRow("Form2 Label2") << QStringLiteral("Form2") << QStringLiteral("Label2") << QString();
    QTest::newRow("Form2 Label3") << QStringLiteral("Form2") << QStringLiteral("Label3") << QStringLiteral("08");
}

void TestLabelFit::labelsShowTheirWholeText()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, text);

    std::unique_ptr<Form2> display;
    QWidget *host = m_form.get();
    if (window == QLatin1String("Form2")) {
        display = std::make_unique<Form2>();
        host = display.get();
    } else {
        child<QTimer>("Timer1")->stop();
    }
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host));
    auto *shown = host->findChild<QLabel *>(label);
    QVERIFY(shown);
    if (!text.isEmpty())
        shown->setText(text);
    checkWhole(shown);
}

// The share of the pixels on a picture's outermost ring that stand out from
// the background by at least half as much as the text's colour does.
static double edgeShare(const QImage &image, QColor background, QColor text)
{
    const auto distance = [](QColor a, QColor b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    const int span = std::max(distance(text, background), 1);
    int marked = 0;
    int all = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (x != 0 && y != 0 && x != image.width() - 1 && y != image.height() - 1)
                continue;
            ++all;
            marked += 2 * distance(image.pixelColor(x, y), background) >= span;
        }
    return all ? double(marked) / all : 0;
}

// A click on the speakers list's 文字大小 draws the label's border, a second
// one takes it away: what the label shows on its edge, in every font that
// stands in for 宋体.
void TestLabelFit::sizeChooserLabelDrawsItsBorder()
{
    child<QTimer>("Timer1")->stop();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    auto *label = child<QLabel>("Label4");
    const QColor background = label->palette().color(label->backgroundRole());
    const QColor text = label->palette().color(label->foregroundRole());
    const auto edge = [&] { return edgeShare(label->grab().toImage(), background, text); };

    QVERIFY2(edge() < 0.5, qPrintable(QString::number(edge())));
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY2(edge() > 0.95, qPrintable(QString::number(edge())));
    checkWhole(label);
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY2(edge() < 0.5, qPrintable(QString::number(edge())));
}

// In the normal window at its smallest size the record area's hint reaches
// past its frame's border: its text still ends inside the border, and all of
// it shows.
void TestLabelFit::recordHintEndsInsideItsFrame()
{
    child<QTimer>("Timer1")->stop();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!m_form->isMaximized());
    m_form->resize(100, 80);
    QTRY_VERIFY(m_form->size() == m_form->minimumSize());

    auto *frame = child<Frame>("Frame5");
    auto *label = child<QLabel>("Label11");
    QCOMPARE(label->text(), QStringLiteral("输入发言内容(Ctrl+Enter换行)"));
    const QRect inside = frame->insideBorder();
    // The layout's places: the label reaches past the border.
    QVERIFY(label->geometry().right() > inside.right());

    const QImage shown = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.devicePixelRatio(), 1.0);
    const QColor background = frame->palette().color(frame->backgroundRole());
    const QColor text = label->palette().color(label->foregroundRole());
    const int below = label->geometry().bottom() + 3;
    QString where = QStringLiteral("%1 %2 pt, label %3..%4, border from %5")
                        .arg(QFontInfo(label->font()).family())
                        .arg(label->font().pointSizeF())
                        .arg(label->x())
                        .arg(label->geometry().right())
                        .arg(inside.right() + 1);
    for (int y = label->y(); y <= label->geometry().bottom(); ++y) {
        // The border where the label lies is the border as it runs below.
        for (int x = inside.right() + 1; x < shown.width(); ++x)
            QVERIFY2(shown.pixel(x, y) == shown.pixel(x, below), qPrintable(where + QStringLiteral(": row %1").arg(y)));
        // And a pixel free before it.
        QVERIFY2(shown.pixelColor(inside.right(), y) == background,
            qPrintable(where + QStringLiteral(": gap, row %1").arg(y)));
    }
    // All of the text shows inside, up to the gap before the border: its
    // last column of ink stands there, and about as much ink as the text
    // drawn freely (drawn narrower, its strokes come out lighter).
    const QRect hint = label->geometry().intersected(inside);
    const QImage hintShown = shown.copy(hint);
    const Ink ink = inkOf(hintShown, background, text);
    const Ink whole = freeInk(label);
    int lastColumn = -1;
    for (int x = 0; x < hintShown.width(); ++x)
        for (int y = 0; y < hintShown.height(); ++y)
            if (contrast::ratio(hintShown.pixelColor(x, y), background) > 1.5)
                lastColumn = x;
    where += QStringLiteral(": ink %1 of %2, up to %3").arg(ink.mass).arg(whole.mass).arg(hint.left() + lastColumn);
    QVERIFY2(ink.mass >= 0.6 * whole.mass, qPrintable(where));
    const int freeEnd = label->x() + QFontMetrics(label->font()).tightBoundingRect(label->text()).right();
    QVERIFY2(hint.left() + lastColumn >= std::min(freeEnd, inside.right() - 1) - 3, qPrintable(where));
}

void TestLabelFit::checkWhole(QLabel *label)
{
    const QColor background = label->palette().color(label->backgroundRole());
    const QColor text = label->palette().color(label->foregroundRole());
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const Ink shown = inkOf(image, background, text);
    const Ink whole = freeInk(label);
    const QString where = QStringLiteral("%1 \"%2\" in %3 %4 pt, %5 x %6 px: shown ink %7 rows %8-%9, whole ink %10")
                              .arg(label->objectName(), label->text(), QFontInfo(label->font()).family())
                              .arg(label->font().pointSizeF())
                              .arg(label->width())
                              .arg(label->height())
                              .arg(shown.mass, 0, 'f', 1)
                              .arg(shown.top)
                              .arg(shown.bottom)
                              .arg(whole.mass, 0, 'f', 1);
    QVERIFY2(whole.mass > 0, qPrintable(where));
    // Antialiasing may differ by a few pixels' worth; a cut foot or dot takes
    // far more.
    QVERIFY2(shown.mass >= 0.97 * whole.mass, qPrintable(where));
    // One line keeps every row of its characters (but one faint row that
    // the text's place in the pixel grid may blur below the threshold).
    if (!label->text().contains(QLatin1Char('\n')))
        QVERIFY2(shown.bottom - shown.top >= whole.bottom - whole.top - 1, qPrintable(where));
}

int main(int argc, char **argv)
{
    return runWithOnlyTestFonts<TestLabelFit>(argc, argv);
}

#include "tst_labelfit.moc"
