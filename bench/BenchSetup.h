#pragma once

// What the benchmark programs that drive the real windows do first.

#include "BenchReport.h"
#include "FakeServices.h"
#include "RecordText.h"

#include "common/CodePage936.h"
#include "forms/Form1.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QByteArray>
#include <QPushButton>
#include <QtGlobal>

#include <cstdio>
#include <memory>

namespace bench {

// The platform the caller chose, or Qt's offscreen one: these figures need
// no screen. Call it before the application exists.
inline void offscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Whether the record files can be converted; says so when they cannot.
inline bool codePageReady()
{
    if (quorix::cp936::available())
        return true;
    std::fprintf(stderr, "code page 936 converters missing\n");
    return false;
}

// The real main window, shown on scripted services, holding a made-up
// record of about `recordBytes` bytes (none: the empty record).
struct RecordWindow {
    explicit RecordWindow(qsizetype recordBytes)
    {
        form = std::make_unique<quorix::Form1>(fake.services());
        form->show();
        QApplication::processEvents();
        record = find<quorix::TextBox>("Text4");
        input = find<quorix::TextBox>("Text5");
        submitButton = find<QPushButton>("Command7");
        if (recordBytes > 0)
            record->setText(records::recordText(recordBytes));
        QApplication::processEvents();
    }

    template <typename T> T *find(const char *name) const { return form->findChild<T *>(QLatin1String(name)); }

    // The median of 21 entries typed into the input box and submitted.
    double submit()
    {
        int i = 0;
        return medianMilliseconds(21, [&] {
            input->setText(records::entryText(i++));
            submitButton->click();
            QApplication::processEvents();
        });
    }

    FakeServices fake;
    std::unique_ptr<quorix::Form1> form;
    quorix::TextBox *record = nullptr;
    quorix::TextBox *input = nullptr;
    QPushButton *submitButton = nullptr;
};

} // namespace bench
