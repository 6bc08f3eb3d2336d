#include "Form1Fixture.h"

#include "forms/Form1.h"

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace quorix;

namespace {

// The first row from the top, in column x, whose colour differs from the
// frame's background: the border's top line.
int firstMarkedRow(const QImage &image, int x, QRgb background)
{
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != background)
            return y;
    }
    return -1;
}

// The rows, within the caption's columns, that hold any ink of its text.
QPair<int, int> inkRows(const QImage &image, int left, int right, int belowRow, QRgb background)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < belowRow; ++y) {
        for (int x = left; x < right; ++x) {
            if (image.pixel(x, y) != background) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

} // namespace

// How the frames are drawn: opaque, stacked so that a side panel hides the
// clock where the layout makes them overlap, and with their captions on the
// border line so that the controls stand inside the border.
class TestFrames : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init() { makeForm(); }
    void cleanup() { dropForm(); }

    void sidePanelsHideTheClock_data();
    void sidePanelsHideTheClock();
    void captionsStandOnTheBorder_data();
    void captionsStandOnTheBorder();
};

void TestFrames::sidePanelsHideTheClock_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("panel");

    // The normal window at its minimum: the roll call comes down over the
    // clock's date and time.
    QTest::newRow("roll call, normal window")
        << QSize(534, 454) << QStringList{QStringLiteral("optionName")} << QStringLiteral("Frame6");
    // A window 720 pixels high: the vote panel's buttons reach the clock.
    QTest::newRow("vote panel, 720 pixels high")
        << QSize(1280, 720) << QStringList{QStringLiteral("optionName"), QStringLiteral("optionVote")}
        << QStringLiteral("Frame7");
    QTest::newRow("agenda panel, 720 pixels high")
        << QSize(1280, 720) << QStringList{QStringLiteral("optionName"), QStringLiteral("optionTopic")}
        << QStringLiteral("Frame8");
}

void TestFrames::sidePanelsHideTheClock()
{
    QFETCH(QSize, size);
    QFETCH(QStringList, commands);
    QFETCH(QString, panel);

    m_form->showNormal();
    m_form->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    for (const QString &command : std::as_const(commands))
        trigger(command.toLatin1().constData());

    auto *client = child<QWidget>("client");
    auto *clock = child<QWidget>("Frame3");
    auto *side = child<QWidget>(panel.toLatin1().constData());
    QVERIFY(side->isVisible());
    const QRect overlap = side->geometry().intersected(clock->geometry());
    // The case is only worth its name where the frames really overlap, and
    // over the clock's text.
    QVERIFY2(overlap.height() > 10, qPrintable(QStringLiteral("overlap %1").arg(overlap.height())));
    QVERIFY(overlap.intersects(child<QLabel>("Label7")->geometry().translated(clock->pos())) ||
        overlap.intersects(child<QLabel>("Label6")->geometry().translated(clock->pos())) ||
        overlap.intersects(child<QLabel>("Label5")->geometry().translated(clock->pos())));

    // What the window shows there is exactly the panel alone: nothing of the
    // clock shows through it or lies above it.
    const QImage shown = client->grab(overlap).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage alone = side->grab(overlap.translated(-side->pos())).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, alone);
}

void TestFrames::captionsStandOnTheBorder_data()
{
    QTest::addColumn<QString>("frame");
    for (const char *name : {"Frame2", "Frame4", "Frame5", "Frame6", "Frame7", "Frame8"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestFrames::captionsStandOnTheBorder()
{
    QFETCH(QString, frame);
    showForm();
    auto *box = child<QGroupBox>(frame.toLatin1().constData());
    QVERIFY(!box->title().isEmpty());
    box->show();
    QTRY_VERIFY(box->isVisible());

    const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Right of the caption, the frame's top row is background, and the first
    // mark below it is the border line.
    const QRgb background = image.pixel(image.width() - 6, 0);
    const int borderRow = firstMarkedRow(image, image.width() - 6, background);
    QVERIFY(borderRow >= 0);

    // The caption's ink stands across the line.
    const int captionRight = QFontMetrics(box->font()).horizontalAdvance(box->title()) + 16;
    const auto [inkTop, inkBottom] =
        inkRows(image, 4, std::min(captionRight, image.width() / 2), borderRow + 20, background);
    QVERIFY2(inkTop >= 0 && inkTop < borderRow && inkBottom > borderRow,
        qPrintable(QStringLiteral("caption rows %1-%2, border row %3").arg(inkTop).arg(inkBottom).arg(borderRow)));

    // Every control of the frame starts below the border line.
    const auto controls = box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(!controls.isEmpty());
    for (const QWidget *control : controls) {
        QVERIFY2(control->y() > borderRow,
            qPrintable(
                QStringLiteral("%1 at %2, border row %3").arg(control->objectName()).arg(control->y()).arg(borderRow)));
    }
}

QTEST_MAIN(TestFrames)
#include "tst_frames.moc"
