#include "platform/QtTrayIcon.h"

#include <QPixmap>
#include <QTest>

using namespace quorix;

using N = TrayNotification;
Q_DECLARE_METATYPE(QList<N>)

// What the window is told, for the clicks the desktop reports and when.
class TestQtTrayIcon : public QObject {
    Q_OBJECT

private slots:
    void pairClicks_data();
    void pairClicks();
    void iconIsGivenTheRecordsTipAndPicture();
};

void TestQtTrayIcon::pairClicks_data()
{
    QTest::addColumn<QList<N>>("reported");
    QTest::addColumn<QList<qint64>>("at");
    QTest::addColumn<QList<N>>("told");

    // Qt's own X11 tray: a double click arrives as a click, then a double click.
    QTest::newRow("X11 double click") << QList{N::Click, N::DoubleClick} << QList<qint64>{0, 150}
                                      << QList{N::Click, N::DoubleClick};
    QTest::newRow("X11 double click, then a click")
        << QList{N::Click, N::DoubleClick, N::Click} << QList<qint64>{0, 150, 300}
        << QList{N::Click, N::DoubleClick, N::Click};
    // A D-Bus tray: only clicks.
    QTest::newRow("two quick clicks") << QList{N::Click, N::Click} << QList<qint64>{0, 300}
                                      << QList{N::Click, N::DoubleClick};
    QTest::newRow("two clicks too far apart")
        << QList{N::Click, N::Click} << QList<qint64>{0, 401} << QList{N::Click, N::Click};
    QTest::newRow("three quick clicks pair once") << QList{N::Click, N::Click, N::Click} << QList<qint64>{0, 100, 200}
                                                  << QList{N::Click, N::DoubleClick, N::Click};
    QTest::newRow("a right click between parts two clicks")
        << QList{N::Click, N::RightClick, N::Click} << QList<qint64>{0, 100, 200}
        << QList{N::Click, N::RightClick, N::Click};
}

void TestQtTrayIcon::pairClicks()
{
    QFETCH(QList<N>, reported);
    QFETCH(QList<qint64>, at);
    QFETCH(QList<N>, told);

    qint64 lastClick = -1;
    QList<N> seen;
    for (qsizetype i = 0; i < reported.size(); ++i)
        seen.append(QtTrayIcon::pairClicks(reported.at(i), at.at(i), lastClick, 400));
    QCOMPARE(seen, told);
}

// What the notification area shows on resting over the icon is the tip the
// icon itself holds.
void TestQtTrayIcon::iconIsGivenTheRecordsTipAndPicture()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::yellow);
    TrayIconData data;
    data.icon = QIcon(picture);
    data.tip = QStringLiteral("Quorix1.00");
    QSystemTrayIcon icon;
    QtTrayIcon::showRecord(icon, data);
    QCOMPARE(icon.toolTip(), QStringLiteral("Quorix1.00"));
    QCOMPARE(icon.icon().pixmap(32, 32).toImage(), picture.toImage());

    // A record filled afresh replaces both.
    data.tip = QStringLiteral("Quorix");
    data.icon = QIcon();
    QtTrayIcon::showRecord(icon, data);
    QCOMPARE(icon.toolTip(), QStringLiteral("Quorix"));
    QVERIFY(icon.icon().isNull());
}

QTEST_MAIN(TestQtTrayIcon)
#include "tst_qttrayicon.moc"
