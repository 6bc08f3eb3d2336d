// The roster window with 1,000 delegations, as the chair uses it: a
// keystroke in its 查找 box (the rows found shown, the others hidden, the
// list laid out and painted) and a roll call key (a state set, the next row
// chosen, the counts written), each beside a keystroke into the window's
// plain name box, measured in the same run. Prints figures only.

#include "BenchReport.h"
#include "FakeServices.h"

#include "forms/Form1.h"
#include "forms/RosterWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quorix;

namespace {

// What a chair types to find a delegation, letter by letter.
const QStringList findTexts = {QStringLiteral("s"), QStringLiteral("sa"), QStringLiteral("sai"), QStringLiteral("n"),
    QStringLiteral("ni"), QStringLiteral("nig"), QStringLiteral("代表"), QString()};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    FakeServices fake;
    auto form = std::make_unique<Form1>(fake.services());
    form->show();
    QApplication::processEvents();

    // A thousand delegations, imported as a list file.
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names.append(QStringLiteral("观察员代表团 %1").arg(i));
    names.replace(10, QStringLiteral("塞内加尔"));
    names.replace(500, QStringLiteral("尼日利亚"));
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(names.join(QStringLiteral("\r\n")).toUtf8());
    file.close();
    form->findChild<QAction *>(QStringLiteral("optionRoster"))->trigger();
    auto *window = form->findChild<RosterWindow *>(QStringLiteral("RosterWindow"));
    fake.fileDialogs.choose(path);
    window->findChild<QPushButton *>(QStringLiteral("import"))->click();
    QApplication::processEvents();
    auto *find = window->findChild<QLineEdit *>(QStringLiteral("find"));
    auto *name = window->findChild<QLineEdit *>(QStringLiteral("name"));
    auto *list = window->findChild<QListView *>(QStringLiteral("roster"));
    if (!find || !name || !list || list->model()->rowCount() != 1000)
        return 1;

    int i = 0;
    const double plain = bench::medianMilliseconds(41, [&] {
        name->setText(findTexts.at(i++ % findTexts.size()));
        list->viewport()->repaint();
        QApplication::processEvents();
    });
    name->clear();
    const double finding = bench::medianMilliseconds(41, [&] {
        find->setText(findTexts.at(i++ % findTexts.size()));
        QApplication::processEvents();
        list->viewport()->repaint();
    });
    find->clear();
    QApplication::processEvents();
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    const double rollCall = bench::medianMilliseconds(41, [&] {
        QTest::keyClick(list, Qt::Key_1);
        QApplication::processEvents();
        list->viewport()->repaint();
    });
    // No visible lag: well within one frame of a 60 Hz screen.
    bench::result("roster 查找, 1,000 delegations, per keystroke", finding, "ms", plain, "< 16 ms", finding < 16);
    bench::result("roster roll call key, 1,000 delegations", rollCall, "ms", plain, "< 16 ms", rollCall < 16);
    return 0;
}
