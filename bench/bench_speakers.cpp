// Next speaker (下一位发言, F9) into a 5 MB record, through the real main
// window (offscreen), against the plain submit of an entry into the same
// record, both measured in the same run. Next speaker takes the first name
// off the speakers list, ends the speech before it (its time used goes on
// that entry), writes the new entry and starts the countdown: its cost must
// stay that of a submit, not grow with the record. Nothing fails on time.

#include "BenchSetup.h"

#include <QAction>

#include <cstdio>

using namespace quorix;

namespace {

struct Window : bench::RecordWindow {
    explicit Window(qsizetype recordBytes)
        : bench::RecordWindow(recordBytes)
    {
        list = find<TextBox>("Text1");
        next = find<QAction>("optionNextSpeaker");
    }

    // Each run takes the next of 21 names; the speech before it ends.
    double nextSpeaker()
    {
        QString names = QStringLiteral("<发言名单>\r\n");
        for (int i = 0; i < 22; ++i)
            names += QStringLiteral("第%1国\r\n").arg(i);
        list->setText(names);
        // The first speech, so that every measured one ends one before it.
        next->trigger();
        QApplication::processEvents();
        const double median = bench::medianMilliseconds(21, [&] {
            next->trigger();
            QApplication::processEvents();
        });
        // Every call did its work: each name went into the record, and the
        // one before it got its time used.
        const QString text = record->text();
        if (!text.endsWith(QStringLiteral("第21国发言")) || !text.contains(QStringLiteral("第20国发言（用时 ")) ||
            list->text().contains(QStringLiteral("国"))) {
            std::fprintf(stderr, "next speaker did not take every name into the record\n");
            return -1;
        }
        return median;
    }

    TextBox *list = nullptr;
    QAction *next = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    for (const auto &[bytes, label] : {std::pair<qsizetype, const char *>{100'000, "100 KB"}, {5'000'000, "5 MB"}}) {
        Window window(bytes);
        if (!window.next) {
            std::fprintf(stderr, "no 下一位发言 command in the main window\n");
            return 1;
        }
        const double submit = window.submit();
        const double next = window.nextSpeaker();
        if (next < 0)
            return 1;
        std::printf("record of %s: submit %.3f ms, next speaker %.3f ms (%.2fx)\n", label, submit, next, next / submit);
        const std::string name = std::string("next speaker into a ") + label + " record";
        if (bytes == 5'000'000)
            bench::result(name, next, "ms", submit, 1.5);
        else
            bench::contrast(name, next, "ms", submit);
    }
    return 0;
}
