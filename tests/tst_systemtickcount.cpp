#include "platform/SystemTickCount.h"

#include <QTest>
#include <QThread>

using namespace quorix;

// The tick count behind the file dialogs' timing rule: GetTickCount on
// Windows (run under Wine by the windows tests), the monotonic clock
// elsewhere. Only a lower bound is asserted: a busy machine may take longer.
class TestSystemTickCount : public QObject {
    Q_OBJECT

private slots:
    void countsMilliseconds()
    {
        SystemTickCount ticks;
        const std::uint32_t before = ticks.tickCount();
        QThread::msleep(200);
        const std::uint32_t after = ticks.tickCount();
        // Unsigned arithmetic takes a wrap at 2^32 in its stride. Windows'
        // timer steps about 16 ms at a time.
        const std::uint32_t elapsed = after - before;
        QVERIFY2(elapsed >= 200 - 16, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 60'000, qPrintable(QString::number(elapsed)));
    }

    void neverGoesBack()
    {
        SystemTickCount ticks;
        std::uint32_t last = ticks.tickCount();
        for (int i = 0; i < 100000; ++i) {
            const std::uint32_t now = ticks.tickCount();
            QVERIFY(now - last < 60'000); // a step back would wrap to a huge stride
            last = now;
        }
    }
};

QTEST_GUILESS_MAIN(TestSystemTickCount)
#include "tst_systemtickcount.moc"
