// Adding an entry to the meeting record and typing, through the real main
// window (offscreen), with records of 50 KB, 1 MB and 5 MB against an empty
// one, all measured in the same run. Rebuilding the whole text is shown for
// contrast: it is what appending must never become. Nothing fails on time.

#include "BenchSetup.h"

#include "widgets/PlusMinus.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace quorix;

namespace {

// One main window holding a record of a given size.
struct Window : bench::RecordWindow {
    explicit Window(qsizetype recordBytes)
        : bench::RecordWindow(recordBytes)
    {
        recordEdit = find<QPlainTextEdit>("Text4");
        inputEdit = find<QPlainTextEdit>("Text5");
    }

    // The same entry added by setting the whole text anew.
    double rebuild()
    {
        int i = 0;
        return bench::medianMilliseconds(5, [&] {
            recordEdit->setPlainText(recordEdit->toPlainText() + records::entryText(i++));
            QApplication::processEvents();
        });
    }

    // A vote decided by 1/2 majority, which writes its entry into the record.
    double voteDecision()
    {
        form->findChild<QLineEdit *>(QStringLiteral("Text6"))->setText(QStringLiteral("关于暂停会议的动议"));
        for (int i = 0; i < 3; ++i)
            form->findChild<PlusMinus *>(QStringLiteral("PlusMinus3"))->plusButton()->click();
        form->findChild<PlusMinus *>(QStringLiteral("PlusMinus4"))->plusButton()->click();
        auto *majority = form->findChild<QPushButton *>(QStringLiteral("Command11"));
        return bench::medianMilliseconds(21, [&] {
            majority->click();
            QApplication::processEvents();
        });
    }

    // Typed on a fresh line at the end, so that the record's size, not the
    // length of its last entry, is what differs between the two windows.
    double keystroke(QPlainTextEdit *edit)
    {
        if (edit == recordEdit)
            record->append(QStringLiteral("\r\n"));
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        return bench::medianMilliseconds(41, [&] {
            QTest::keyClick(edit, Qt::Key_A);
            QApplication::processEvents();
        });
    }

    QPlainTextEdit *recordEdit = nullptr;
    QPlainTextEdit *inputEdit = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Window empty(0);
    const double emptySubmit = empty.submit();
    const double emptyRecordKey = empty.keystroke(empty.recordEdit);
    const double emptyInputKey = empty.keystroke(empty.inputEdit);
    const double emptyVote = empty.voteDecision();
    std::printf("empty record: submit %.3f ms, keystroke in the record %.3f ms, in the input box %.3f ms\n",
        emptySubmit, emptyRecordKey, emptyInputKey);

    for (const auto &[bytes, label] :
        {std::pair<qsizetype, const char *>{50'000, "50 KB"}, {1'000'000, "1 MB"}, {5'000'000, "5 MB"}}) {
        Window window(bytes);
        const double submit = window.submit();
        std::printf("record of %s: submit %.3f ms (%.2fx empty)\n", label, submit, submit / emptySubmit);
        const std::string name = std::string("submit into a record of ") + label;
        if (bytes == 5'000'000) {
            bench::result(name, submit, "ms", emptySubmit, 3.0);
            const double rebuild = window.rebuild();
            std::printf("record of %s: rebuilding the whole text %.3f ms\n", label, rebuild);
            bench::contrast("rebuild the whole 5 MB text (setPlainText)", rebuild, "ms", emptySubmit);
            const double recordKey = window.keystroke(window.recordEdit);
            const double inputKey = window.keystroke(window.inputEdit);
            std::printf("record of %s: keystroke in the record %.3f ms, in the input box %.3f ms\n", label, recordKey,
                inputKey);
            bench::result("keystroke into a 5 MB record", recordKey, "ms", emptyRecordKey, 3.0);
            bench::result("keystroke into the input box beside 5 MB", inputKey, "ms", emptyInputKey, 3.0);
            const double vote = window.voteDecision();
            std::printf("record of %s: vote decision %.3f ms (empty record %.3f ms)\n", label, vote, emptyVote);
            bench::result("vote decision written into a 5 MB record", vote, "ms", emptyVote, 3.0);
        } else {
            bench::contrast(name, submit, "ms", emptySubmit);
        }
    }
    return 0;
}
