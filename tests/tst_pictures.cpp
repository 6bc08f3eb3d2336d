#include "Form1Fixture.h"

#include "forms/Form1.h"
#include "forms/Form2.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace quorix;

namespace {

// How much a picture of the emblem holds beyond what a picture of half its
// width and height could: the mean squared difference of grey between the
// picture and the picture brought down to half size and back up, both
// smoothly. A picture scaled up from the emblem's own 85 x 87 pixels comes
// back nearly as it was; lines drawn at twice the density do not.
double detailBeyondHalf(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const QImage back = grey.scaled(grey.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .scaled(grey.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const int d = qGray(grey.pixel(x, y)) - qGray(back.pixel(x, y));
            sum += d * d;
        }
    }
    return sum / (grey.width() * grey.height());
}

} // namespace

// The windows' icons and the emblem, as a task switcher and a dense screen
// get them. CTest runs this once at scale factor 1 and once at 2.
class TestPictures : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void init() { makeForm(); }
    void cleanup() { dropForm(); }

    void bothWindowsOfferEverySize();
    void emblemAtThePixelDensity();
};

void TestPictures::bothWindowsOfferEverySize()
{
    Form2 display;
    for (const QWidget *window : {static_cast<QWidget *>(m_form.get()), static_cast<QWidget *>(&display)}) {
        const QIcon icon = window->windowIcon();
        const QList<QSize> sizes = icon.availableSizes();
        // The sizes the package installs in the icon theme.
        for (int size : {16, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(window->objectName() + QString::number(size)));
        // The largest stays sharp on a screen of twice the density.
        QCOMPARE(icon.pixmap(QSize(256, 256), 2.0).size(), QSize(512, 512));
        // Drawn at that size, not the 256 pixel picture scaled up.
        const QImage dense = icon.pixmap(QSize(256, 256), 2.0).toImage();
        const QImage scaledUp = icon.pixmap(QSize(256, 256), 1.0)
                                    .toImage()
                                    .scaled(QSize(512, 512), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(detailBeyondHalf(dense) > 2 * detailBeyondHalf(scaledUp),
            qPrintable(QStringLiteral("%1 beside %2").arg(detailBeyondHalf(dense)).arg(detailBeyondHalf(scaledUp))));
        // The window manager is handed every size the icon offers, in one
        // property: none beyond what a task bar or switcher shows.
        for (const QSize &size : sizes)
            QVERIFY2(size.width() <= 256 && size.height() <= 256, qPrintable(window->objectName()));
        // The 16-colour window icon is still the one shown at 32 pixels.
        const QImage ico = QIcon(QStringLiteral(":/icons/quorix.ico")).pixmap(QSize(32, 32), 1.0).toImage();
        // Unreadable (no ICO reader beside the program), both would be empty.
        QVERIFY2(!ico.isNull(), "the 16-colour icon cannot be read");
        QCOMPARE(icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(ico.format()), ico);
    }
}

void TestPictures::emblemAtThePixelDensity()
{
    showForm();
    auto *emblem = child<QLabel>("Image1");
    const qreal density = emblem->devicePixelRatioF();
    QCOMPARE(emblem->pixmap().devicePixelRatio(), density);
    // Its own size on screen, whatever the density.
    QCOMPARE(emblem->pixmap().deviceIndependentSize().toSize(), QSize(85, 87));

    const QImage shown = emblem->grab(QRect(0, 0, 85, 87)).toImage();
    QCOMPARE(shown.size(), (QSizeF(85, 87) * density).toSize());
    const double detail = detailBeyondHalf(shown);
    qInfo("density %.1f: detail beyond half size %.2f", density, detail);
    if (density >= 2) {
        // Drawn at the density the figure was about 120 here; the 85 x 87
        // picture scaled up gave about 21.
        QVERIFY2(detail > 60, qPrintable(QString::number(detail)));
    } else {
        // At its own size it is the committed picture, but for the JPEG's
        // own loss.
        const QImage committed = QImage(QStringLiteral(":/images/emblem.jpg")).convertToFormat(QImage::Format_RGB32);
        const QImage drawn = shown.convertToFormat(QImage::Format_RGB32);
        double difference = 0;
        for (int y = 0; y < 87; ++y)
            for (int x = 0; x < 85; ++x)
                difference += std::abs(qGray(drawn.pixel(x, y)) - qGray(committed.pixel(x, y)));
        difference /= 85 * 87;
        QVERIFY2(difference < 3, qPrintable(QString::number(difference)));
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
