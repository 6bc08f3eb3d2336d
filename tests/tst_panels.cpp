#include <QTest>
class TestPanels : public QObject { Q_OBJECT };
QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
