// Readable under any palette: the contrast rule itself, and the colours the
// main window and the large display really show under Qt's light palette and
// under dark ones (Fusion with a dark palette, as qt6ct or a desktop's dark
// mode sets it).

#include "FindDisplay.h"
#include "Form1Fixture.h"

#include "forms/Form2.h"
#include "look/Contrast.h"
#include "widgets/PlusMinus.h"
#include "widgets/ReadableColours.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTimer>
#include <QtTest>

using namespace quorix;

namespace {

const QColor orange(255, 128, 0);
const QColor blue(0, 0, 255);

QPalette darkPalette(const QColor &window, const QColor &text, const QColor &base, const QColor &highlight,
    const QColor &button = QColor())
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, text.darker(150));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button.isValid() ? button : window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, window.lighter(150));
    palette.setColor(QPalette::Midlight, window.lighter(125));
    palette.setColor(QPalette::Mid, window.darker(120));
    palette.setColor(QPalette::Dark, window.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, text.darker(200));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, text.darker(200));
    palette.setColor(QPalette::Disabled, QPalette::Text, text.darker(200));
    return palette;
}

// The dark palettes a chair meets: qt6ct's "darker" scheme (blue digits on
// its button face 1.17 : 1, its highlight on its window 2.36 : 1), the one
// Fusion users set by hand, KDE's Breeze Dark, and one whose highlight is
// too deep for its window (2.1 : 1).
QList<QPair<const char *, QPalette>> darkPalettes()
{
    return {
        {"qt6ct darker",
            darkPalette(QColor(0x22, 0x20, 0x20), Qt::white, QColor(0x3d, 0x3d, 0x3d), QColor(0x12, 0x60, 0x8a),
                QColor(0x42, 0x42, 0x45))},
        {"Fusion dark", darkPalette(QColor(53, 53, 53), Qt::white, QColor(25, 25, 25), QColor(42, 130, 218))},
        {"Breeze Dark",
            darkPalette(QColor(49, 54, 59), QColor(252, 252, 252), QColor(35, 38, 41), QColor(61, 174, 233))},
        {"deep highlight",
            darkPalette(QColor(40, 40, 40), QColor(230, 230, 230), QColor(30, 30, 30), QColor(20, 90, 160))},
    };
}

// A text as it stands on screen: its colour, what is behind it, its size.
struct ShownText {
    QString name;
    QColor text;
    QColor background;
    bool large = false;
};

// Every text of a window that the operator can read: captions, labels,
// buttons, boxes and lists that are shown and enabled (the dimmed text of a
// disabled button is not meant to be read).
QList<ShownText> textsOf(QWidget *window)
{
    QList<ShownText> texts;
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        const QPalette &palette = widget->palette();
        const bool large = contrast::isLarge(widget->font());
        const QString name = widget->objectName().isEmpty()
            ? widget->parentWidget()->objectName() + QStringLiteral("/?")
            : widget->objectName();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty())
                continue;
            const QColor behind =
                label->autoFillBackground() ? palette.color(label->backgroundRole()) : shownBehind(label);
            texts.append({name, palette.color(label->foregroundRole()), behind, large});
        } else if (auto *frame = qobject_cast<QGroupBox *>(widget)) {
            // The caption stands on what is around the frame.
            if (!frame->title().isEmpty())
                texts.append({name, palette.color(QPalette::WindowText), shownBehind(frame), large});
        } else if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)) {
            texts.append({name, palette.color(QPalette::ButtonText), palette.color(QPalette::Button), large});
        } else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)) {
            texts.append({name, palette.color(QPalette::Text), palette.color(QPalette::Base), large});
        }
    }
    return texts;
}

// What the screen shows over `area` of `picture`: the commonest colour is
// the background; the text is the pixel that stands out from it most.
QPair<QColor, QColor> measured(const QImage &picture, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    QRgb text = background;
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast::ratio(QColor(it.key()), QColor(background));
        if (ratio > best) {
            best = ratio;
            text = it.key();
        }
    }
    return {QColor(text), QColor(background)};
}

bool near(const QColor &a, const QColor &b, int steps = 2)
{
    return qAbs(a.red() - b.red()) <= steps && qAbs(a.green() - b.green()) <= steps &&
        qAbs(a.blue() - b.blue()) <= steps;
}

QByteArray describe(const QColor &colour)
{
    return colour.name().toLatin1();
}

} // namespace

class TestContrast : public QObject, private Form1Fixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void ratio_data();
    void ratio();
    void largeText_data();
    void largeText();
    void readableBackground_data();
    void readableBackground();
    void readableText_data();
    void readableText();
    void darkenedToRead_data();
    void darkenedToRead();

    void lightPaletteKeepsTheColours();
    void everyTextReadsUnderDarkPalettes_data();
    void everyTextReadsUnderDarkPalettes();
    void shownPixelsRead_data();
    void shownPixelsRead();
    void switchingToADarkPaletteWhileRunning();
    void focusStandsOut_data();
    void focusStandsOut();

private:
    void openWindows(const QPalette &palette);
    QPalette m_light;
};

void TestContrast::initTestCase()
{
    // The style a dark palette is used with, and the light palette it brings.
    QApplication::setStyle(QStringLiteral("Fusion"));
    m_light = QApplication::style()->standardPalette();
}

void TestContrast::cleanup()
{
    dropForm();
    QTRY_VERIFY(!findDisplay());
    QApplication::setPalette(m_light);
}

// The palette first, as the desktop sets it before the program starts; then
// the main window after a tick and a roll call, and the large display.
void TestContrast::openWindows(const QPalette &palette)
{
    QApplication::setPalette(palette);
    makeForm();
    child<QTimer>("Timer1")->stop();
    showForm();
    QVERIFY(QMetaObject::invokeMethod(child<QTimer>("Timer1"), "timeout"));
    auto *present = child<PlusMinus>("PlusMinus1");
    for (int i = 0; i < 14; ++i)
        QTest::mouseClick(present->plusButton(), Qt::LeftButton);
    click("Command6");
    click("Command5");
    QVERIFY(findDisplay());
    QVERIFY(QTest::qWaitForWindowExposed(findDisplay()));
}

void TestContrast::ratio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("expected");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black, either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << orange << orange << 1.0;
    // The figures that made the large display and the result unreadable or
    // readable, worked by hand from the WCAG formula.
    QTest::newRow("blue digits on the light face") << blue << contrast::lightFace << 7.47;
    QTest::newRow("blue digits on a dark face") << blue << QColor(53, 53, 53) << 1.43;
    QTest::newRow("blue digits on qt6ct darker's face") << blue << QColor(0x42, 0x42, 0x45) << 1.17;
    QTest::newRow("qt6ct darker's highlight on its window")
        << QColor(0x12, 0x60, 0x8a) << QColor(0x22, 0x20, 0x20) << 2.36;
    QTest::newRow("orange result on the light face") << orange << contrast::lightFace << 2.19;
    QTest::newRow("orange result on a dark window") << orange << QColor(53, 53, 53) << 4.87;
    QTest::newRow("light highlight on the light face") << QColor(48, 140, 198) << contrast::lightFace << 3.21;
    QTest::newRow("deep highlight on a dark window") << QColor(20, 90, 160) << QColor(40, 40, 40) << 2.11;
    QTest::newRow("mid grey on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
}

void TestContrast::ratio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, expected);
    QVERIFY2(qAbs(contrast::ratio(a, b) - expected) < 0.01, QByteArray::number(contrast::ratio(a, b)));
}

void TestContrast::largeText_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("large");
    QTest::newRow("18 pt (the clock)") << 18.0 << true << true;
    QTest::newRow("18 pt regular") << 18.0 << false << true;
    QTest::newRow("just under 18 pt regular") << 17.5 << false << false;
    QTest::newRow("14 pt bold") << 14.0 << true << true;
    QTest::newRow("just under 14 pt bold") << 13.5 << true << false;
    QTest::newRow("12 pt (the result)") << 12.0 << false << false;
    QTest::newRow("12 pt bold") << 12.0 << true << false;
    QTest::newRow("72 pt bold (the digits)") << 72.0 << true << true;
}

void TestContrast::largeText()
{
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, large);
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    QCOMPARE(contrast::isLarge(font), large);
    QCOMPARE(contrast::required(large), large ? 3.0 : 4.5);
}

void TestContrast::readableBackground_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QColor>("expected");
    const QColor face = contrast::lightFace;
    const QColor dark(53, 53, 53);
    // Colours chosen against the light face: the blue digits, the orange.
    QTest::newRow("blue on the light face stays") << blue << face << true << true << face;
    QTest::newRow("blue on a dark face: the light face") << blue << dark << true << true << face;
    QTest::newRow("orange below 4.5 on the face it was chosen for stays") << orange << face << false << true << face;
    QTest::newRow("orange on a frame a shade darker than the face stays")
        << orange << QColor(0xec, 0xec, 0xec) << false << true << QColor(0xec, 0xec, 0xec);
    QTest::newRow("orange on white stays") << orange << QColor(Qt::white) << false << true << QColor(Qt::white);
    QTest::newRow("orange reads on a dark window") << orange << dark << false << true << dark;
    QTest::newRow("orange on a mid grey: back to its face") << orange << QColor(180, 180, 180) << false << true << face;
    // Colours of the palette: the clock's highlight.
    QTest::newRow("light highlight on the light face stays") << QColor(48, 140, 198) << face << true << false << face;
    QTest::newRow("deep highlight on a dark window: the light face")
        << QColor(20, 90, 160) << QColor(40, 40, 40) << true << false << face;
    QTest::newRow("near-white unreadable on the face too: black")
        << QColor(250, 250, 250) << QColor(220, 220, 220) << false << false << QColor(Qt::black);
    QTest::newRow("dark grey on near black: the light face")
        << QColor(60, 60, 60) << QColor(20, 20, 20) << false << false << face;
}

void TestContrast::readableBackground()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(bool, large);
    QFETCH(bool, chosen);
    QFETCH(QColor, expected);
    const auto origin = chosen ? contrast::Origin::ChosenOnLightFace : contrast::Origin::Palette;
    const QColor chosenBackground = contrast::readableBackground(text, background, large, origin);
    QCOMPARE(chosenBackground, expected);
    // A palette's colour always ends up readable.
    if (!chosen)
        QVERIFY(contrast::ratio(text, chosenBackground) >= contrast::required(large));
}

void TestContrast::readableText_data()
{
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("black window text on the face stays")
        << QColor(Qt::black) << contrast::lightFace << QColor(Qt::black);
    QTest::newRow("a dark palette's white on the light face: black")
        << QColor(252, 252, 252) << contrast::lightFace << QColor(Qt::black);
    QTest::newRow("white on a dark face stays") << QColor(Qt::white) << QColor(53, 53, 53) << QColor(Qt::white);
    QTest::newRow("dark text on a dark face: white") << QColor(70, 70, 70) << QColor(53, 53, 53) << QColor(Qt::white);
}

void TestContrast::readableText()
{
    QFETCH(QColor, preferred);
    QFETCH(QColor, background);
    QFETCH(QColor, expected);
    QCOMPARE(contrast::readableText(preferred, background, true), expected);
}

void TestContrast::darkenedToRead_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("kept");
    QTest::newRow("dark red on the light face stays") << QColor(0xcc, 0, 0) << contrast::lightFace << true << true;
    QTest::newRow("amber on the light face, darker") << QColor(0xff, 0xb0, 0) << contrast::lightFace << true << false;
    QTest::newRow("orange on a mid grey, darker") << QColor(0xc8, 0x50, 0) << QColor(0x9a, 0x9a, 0x9a) << true << false;
    QTest::newRow("orange on white, small text, darker")
        << QColor(0xff, 0x80, 0) << QColor(Qt::white) << false << false;
    QTest::newRow("on a dark face nothing darker reads")
        << QColor(0x80, 0, 0) << QColor(0x35, 0x35, 0x35) << true << false;
}

// A warning colour keeps its hue, made only as much darker as it must be to
// read on a light background; where darker cannot read, black or white.
void TestContrast::darkenedToRead()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, large);
    QFETCH(bool, kept);
    const QColor shown = contrast::darkenedToRead(colour, background, large);
    QVERIFY2(contrast::ratio(shown, background) >= contrast::required(large),
        qPrintable(QStringLiteral("%1 on %2").arg(shown.name(), background.name())));
    if (kept) {
        QCOMPARE(shown, colour);
    } else if (contrast::ratio(QColor(Qt::black), background) >= contrast::required(large)) {
        QVERIFY(shown != colour);
        QVERIFY(qAbs(shown.toHsv().hsvHue() - colour.toHsv().hsvHue()) <= 2);
        QVERIFY(shown.toHsv().value() < colour.toHsv().value());
        // No darker than needed: a step lighter would not read.
        QColor lighter = shown.toHsv();
        lighter.setHsv(lighter.hsvHue(), lighter.hsvSaturation(), std::min(255, lighter.value() + 5));
        QVERIFY(contrast::ratio(lighter, background) < contrast::required(large));
    } else {
        QCOMPARE(shown, QColor(Qt::white));
    }
}

// Under Qt's own light palette nothing changes: the orange result and the
// blue digits stand on the window's own face, with no background of their
// own, and the clock has the highlight colour.
void TestContrast::lightPaletteKeepsTheColours()
{
    openWindows(m_light);
    auto *result = child<QLabel>("Label15");
    QCOMPARE(result->palette().color(QPalette::WindowText), orange);
    QVERIFY(!result->autoFillBackground());
    for (const char *clock : {"Label7", "Label6"}) {
        auto *label = child<QLabel>(clock);
        QCOMPARE(label->palette().color(QPalette::WindowText), m_light.color(QPalette::Highlight));
        QVERIFY2(!label->autoFillBackground(), clock);
    }
    Form2 *display = findDisplay();
    QCOMPARE(display->palette().color(QPalette::Window), m_light.color(QPalette::Button));
    for (const char *digits : {"Label1", "Label2", "Label3"}) {
        auto *label = display->findChild<QLabel *>(QLatin1String(digits));
        QCOMPARE(label->palette().color(QPalette::WindowText), blue);
        QVERIFY2(!label->autoFillBackground(), digits);
    }
    QCOMPARE(display->findChild<QLabel *>(QStringLiteral("Label4"))->palette().color(QPalette::WindowText),
        m_light.color(QPalette::WindowText));

    // Every other text reaches the ratio too; only the result's orange is
    // below it, on the very face it was chosen for.
    QList<ShownText> texts = textsOf(m_form.get()) + textsOf(display);
    QVERIFY(texts.size() > 40);
    for (const ShownText &shown : std::as_const(texts)) {
        if (shown.name == QLatin1String("Label15"))
            continue;
        const double ratio = contrast::ratio(shown.text, shown.background);
        QVERIFY2(ratio >= contrast::required(shown.large),
            qPrintable(QStringLiteral("%1: %2 on %3 is %4")
                           .arg(shown.name, shown.text.name(), shown.background.name())
                           .arg(ratio)));
    }
}

void TestContrast::everyTextReadsUnderDarkPalettes_data()
{
    QTest::addColumn<QPalette>("palette");
    for (const auto &[name, palette] : darkPalettes())
        QTest::newRow(name) << palette;
}

void TestContrast::everyTextReadsUnderDarkPalettes()
{
    QFETCH(QPalette, palette);
    openWindows(palette);
    const QList<ShownText> texts = textsOf(m_form.get()) + textsOf(findDisplay());
    QVERIFY(texts.size() > 40);
    QStringList names;
    for (const ShownText &shown : texts) {
        names.append(shown.name);
        const double ratio = contrast::ratio(shown.text, shown.background);
        QVERIFY2(ratio >= contrast::required(shown.large),
            qPrintable(QStringLiteral("%1: %2 on %3 is %4")
                           .arg(shown.name, shown.text.name(), shown.background.name())
                           .arg(ratio)));
    }
    for (const char *needed : {"Label15", "Label6", "Label7", "Label1", "Label3", "Label4", "Frame5", "Command1"})
        QVERIFY2(names.contains(QLatin1String(needed)), needed);
    // The Part's own colours are kept, on a background that carries them.
    QCOMPARE(child<QLabel>("Label15")->palette().color(QPalette::WindowText), orange);
    QCOMPARE(findDisplay()->findChild<QLabel *>(QStringLiteral("Label1"))->palette().color(QPalette::WindowText), blue);
    QCOMPARE(child<QLabel>("Label6")->palette().color(QPalette::WindowText), palette.color(QPalette::Highlight));
}

// The colours as painted: a picture of each window, and in it the
// background and the text of the labels whose colours the program sets.
void TestContrast::shownPixelsRead_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");
    QTest::newRow("Qt's light palette") << m_light << false;
    for (const auto &[name, palette] : darkPalettes())
        QTest::newRow(name) << palette << true;
}

void TestContrast::shownPixelsRead()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    openWindows(palette);
    Form2 *display = findDisplay();
    const QImage main = m_form->grab().toImage();
    const QImage large = display->grab().toImage();
    const qreal scale = main.devicePixelRatio();

    struct Place {
        QWidget *window;
        const char *label;
    };
    const QList<Place> places = {{m_form.get(), "Label7"}, {m_form.get(), "Label6"}, {m_form.get(), "Label15"},
        {display, "Label1"}, {display, "Label3"}, {display, "Label4"}};
    for (const Place &place : places) {
        auto *label = place.window->findChild<QLabel *>(QLatin1String(place.label));
        QVERIFY(label);
        const QRect area(label->mapTo(place.window, QPoint()) * scale, label->size() * scale);
        const auto [text, background] = measured(place.window == display ? large : main, area);
        const QColor expectedText = label->palette().color(QPalette::WindowText);
        const QColor expectedBackground =
            label->autoFillBackground() ? label->palette().color(QPalette::Window) : shownBehind(label);
        // Fusion shades a frame's inside a few steps darker than around it.
        QVERIFY2(near(background, expectedBackground, label->autoFillBackground() ? 2 : 6),
            place.label + QByteArray(" background ") + describe(background) + " not " + describe(expectedBackground));
        QVERIFY2(near(text, expectedText),
            place.label + QByteArray(" text ") + describe(text) + " not " + describe(expectedText));
        const bool exempt = !dark && QByteArray(place.label) == "Label15";
        if (!exempt)
            QVERIFY2(contrast::ratio(text, background) >= contrast::required(contrast::isLarge(label->font())),
                place.label + QByteArray(" ") + QByteArray::number(contrast::ratio(text, background)));
    }
}

// A desktop switched to dark mode while the program runs: the colours follow.
void TestContrast::switchingToADarkPaletteWhileRunning()
{
    openWindows(m_light);
    Form2 *display = findDisplay();
    const QPalette dark = darkPalettes().first().second;
    QApplication::setPalette(dark);
    QTRY_COMPARE(display->palette().color(QPalette::Window), contrast::lightFace);
    auto *heading = display->findChild<QLabel *>(QStringLiteral("Label4"));
    QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(Qt::black));
    QTRY_COMPARE(child<QLabel>("Label6")->palette().color(QPalette::WindowText), dark.color(QPalette::Highlight));

    // And back: the light palette's own look again.
    QApplication::setPalette(m_light);
    QTRY_COMPARE(display->palette().color(QPalette::Window), m_light.color(QPalette::Button));
    QCOMPARE(heading->palette().color(QPalette::WindowText), m_light.color(QPalette::WindowText));
    QTRY_COMPARE(child<QLabel>("Label6")->palette().color(QPalette::WindowText), m_light.color(QPalette::Highlight));
    QVERIFY(!child<QLabel>("Label15")->autoFillBackground());
}

// The control that has the keyboard focus stands out, as painted, at least
// 3 : 1 from its own face and from what is around it, on each of its four
// sides; under the light palette the style's own look stays as it was.
void TestContrast::focusStandsOut_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("control");
    // Buttons with room around them, in the countdown frame.
    const char *const controls[] = {"Command4", "Command5"};
    for (const char *control : controls) {
        QTest::addRow("Qt's light palette, %s", control) << m_light << false << QString::fromLatin1(control);
        for (const auto &[name, palette] : darkPalettes())
            QTest::addRow("%s, %s", name, control) << palette << true << QString::fromLatin1(control);
    }
}

void TestContrast::focusStandsOut()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    QFETCH(QString, control);
    openWindows(palette);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    auto *button = child<QPushButton>(control.toLatin1().constData());
    // As an access key gives it: the style then shows the focus. (The
    // display's button has it from the click that opened the display.)
    button->clearFocus();
    button->setFocus(Qt::ShortcutFocusReason);
    QTRY_VERIFY(button->hasFocus());
    QVERIFY(m_form->testAttribute(Qt::WA_KeyboardFocusChange));

    // The button with four pixels around it.
    constexpr int margin = 4;
    const auto picture = [&] {
        const QRect area(button->mapTo(m_form.get(), QPoint(-margin, -margin)), button->size() + QSize(2, 2) * margin);
        return m_form->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage shown = picture();
    QCOMPARE(shown.devicePixelRatio(), 1.0);
    const int w = button->width();
    const int h = button->height();
    // The face beside the caption, and what is around the button.
    const QColor face = shown.pixelColor(margin + 5, margin + h / 2);
    struct Side {
        const char *name;
        QPoint edge; // the button's outermost pixel, mid-side
        QPoint inward;
    };
    const Side sides[] = {{"left", {0, h / 2}, {1, 0}}, {"right", {w - 1, h / 2}, {-1, 0}}, {"top", {w / 2, 0}, {0, 1}},
        {"bottom", {w / 2, h - 1}, {0, -1}}};
    for (const Side &side : sides) {
        const QPoint edge = side.edge + QPoint(margin, margin);
        const QColor around = shown.pixelColor(edge - 2 * side.inward);
        double best = 0;
        for (const QPoint &at : {edge, edge + side.inward}) {
            const QColor ring = shown.pixelColor(at);
            best = std::max(best, std::min(contrast::ratio(ring, face), contrast::ratio(ring, around)));
        }
        QVERIFY2(best >= 3.0,
            qPrintable(QStringLiteral("%1 side: %2 (face %3, around %4)")
                           .arg(QLatin1String(side.name))
                           .arg(best)
                           .arg(face.name(), shown.pixelColor(edge - 2 * side.inward).name())));
    }

    // Without the ring, the style's own look: the same under the light
    // palette, which the ring leaves alone.
    if (!dark) {
        delete m_form->findChild<QObject *>(QStringLiteral("FocusRing"));
        button->repaint();
        QCOMPARE(picture(), shown);
    }
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
