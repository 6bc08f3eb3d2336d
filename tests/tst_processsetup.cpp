// The process's set-up done before the QApplication is made. This program
// makes no application object, as none exists yet when main() calls it.

#include "platform/ProcessSetup.h"

#include <QTest>

#include <chrono>

class TestProcessSetup : public QObject {
    Q_OBJECT

private slots:
    void fontConfigurationIsReadBeforeTheApplication();
};

void TestProcessSetup::fontConfigurationIsReadBeforeTheApplication()
{
    const std::shared_future<bool> reading = quorix::startReadingFontConfiguration();
    QVERIFY(reading.valid());
    // Long enough for a loaded machine.
    QVERIFY(reading.wait_for(std::chrono::seconds(60)) == std::future_status::ready);
    QVERIFY(reading.get());
    // Started again, the reading that is done.
    const std::shared_future<bool> again = quorix::startReadingFontConfiguration();
    QVERIFY(again.valid());
    QVERIFY(again.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QVERIFY(again.get());
}

QTEST_APPLESS_MAIN(TestProcessSetup)
#include "tst_processsetup.moc"
