#pragma once

#include "common/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"

// The tray icon.
#include "platform/Module1.h"
// Crash recovery.
#include "platform/SnapshotPlace.h"
// Printing the minutes.
#include "platform/PrintDialogs.h"

#include <QDateTime>
#include <QList>

#include <functional>

// Stand-ins for the system that record what the program asked of it and
// answer as the test scripted.
struct ShownMessage {
    QString text;
    QString title;
    int style = 0;
    // The window the box was shown for.
    QWidget *owner = nullptr;
};

class ScriptedMessageBoxes final : public quorix::MessageBoxes {
public:
    int show(QWidget *owner, const QString &text, const QString &title, int style) override
    {
        shown.append({text, title, style, owner});
        // What happens while the modal box is open (the countdown's timer).
        if (whileOpen) {
            const ShownMessage current = shown.last();
            whileOpen(current);
        }
        if (!answers.isEmpty())
            return answers.takeFirst();
        return quorix::MessageAnswer::Ok;
    }

    QList<ShownMessage> shown;
    QList<int> answers;
    std::function<void(const ShownMessage &)> whileOpen;
};

// Gives the moments in `upcoming` one reading at a time, then `moment`.
class FixedClock final : public quorix::Clock {
public:
    QDateTime now() const override
    {
        ++readings;
        return upcoming.isEmpty() ? moment : upcoming.takeFirst();
    }
    QDateTime moment = QDateTime(QDate(2014, 3, 5), QTime(14, 3, 7));
    mutable QList<QDateTime> upcoming;
    mutable int readings = 0;
};

class CountingBeeper final : public quorix::Beeper {
public:
    void messageBeep(unsigned type) override { beeps.append(type); }
    QList<unsigned> beeps;
};

class CountingProgram final : public quorix::ProgramControl {
public:
    void endProgram() override { ++ended; }
    int ended = 0;
};

// The notification area: keeps the one icon the window asked for, and sends
// the icon's notifications as the desktop would.
class FakeTrayIcon final : public quorix::TrayIcon {
public:
    bool available() const override { return hasNotificationArea; }
    bool add(const quorix::TrayIconData &data) override
    {
        ++adds;
        if (!hasNotificationArea || refusesIcon)
            return false;
        record = data;
        shown = true;
        return true;
    }
    void remove() override
    {
        ++removals;
        shown = false;
    }
    // A mouse event on the icon; there is nothing to click while none shows.
    void send(quorix::TrayNotification notification)
    {
        if (shown && record.notify)
            record.notify(notification);
    }

    bool hasNotificationArea = true;
    bool refusesIcon = false;
    bool shown = false;
    int adds = 0;
    int removals = 0;
    quorix::TrayIconData record;
};

// Record files: a tick count the test sets, and file dialogs that answer as
// scripted, each taking the time it is given on that tick count.
class FakeTickCount final : public quorix::TickCount {
public:
    std::uint32_t tickCount() override { return now; }
    std::uint32_t now = 1000;
};

struct ScriptedDialogAnswer {
    int result = 0; // 1 for a chosen file
    QString fileName;
    std::uint32_t tookMs = 3000; // how long the operator kept it open
};

class ScriptedFileDialogs final : public quorix::FileDialogs {
public:
    explicit ScriptedFileDialogs(FakeTickCount *ticks)
        : m_ticks(ticks)
    {
    }
    quorix::FileDialogResult show(QWidget *owner, const quorix::FileDialogRequest &request) override
    {
        requests.append(request);
        owners.append(owner);
        const ScriptedDialogAnswer answer = answers.isEmpty() ? ScriptedDialogAnswer() : answers.takeFirst();
        m_ticks->now += answer.tookMs;
        return {answer.result, answer.fileName};
    }

    // A file chosen, or the dialog cancelled, after some seconds.
    void choose(const QString &fileName) { answers.append({1, fileName}); }
    void cancel() { answers.append({0, QString()}); }

    QList<quorix::FileDialogRequest> requests;
    // The window each dialog was shown for.
    QList<QWidget *> owners;
    QList<ScriptedDialogAnswer> answers;

private:
    FakeTickCount *m_ticks;
};

// Crash recovery: a folder the test gives, and a wait that ends when the
// test says so.
class FakeSnapshotPlace final : public quorix::SnapshotPlace {
public:
    QString folder() const override { return path; }
    void startWait(int ms, std::function<void()> due) override
    {
        ++waits;
        lastWaitMs = ms;
        m_due = std::move(due);
    }
    void stopWait() override { m_due = nullptr; }
    bool waiting() const override { return bool(m_due); }
    // The wait runs out; nothing happens when none runs.
    void elapse()
    {
        std::function<void()> due = std::move(m_due);
        m_due = nullptr;
        if (due)
            due();
    }

    QString path;
    int waits = 0;
    int lastWaitMs = 0;

private:
    std::function<void()> m_due;
};

// The print dialog: answers as scripted, after `prepare` has set the
// printer up (a PDF file in place of a printer).
class ScriptedPrintDialogs final : public quorix::PrintDialogs {
public:
    bool choose(QWidget *, QPrinter &printer) override
    {
        ++asked;
        if (prepare)
            prepare(printer);
        return answer;
    }

    bool answer = false;
    std::function<void(QPrinter &)> prepare;
    int asked = 0;
};

// Long work: every step it told, and what the test does at each, while the
// work waits for it.
class HeldProgress final : public quorix::ProgressWatch {
public:
    void step(QProgressDialog &dialog, qint64 done, qint64 total) override
    {
        ++steps;
        if (atStep)
            atStep(dialog, done, total);
    }

    int steps = 0;
    std::function<void(QProgressDialog &, qint64 done, qint64 total)> atStep;
};

struct FakeServices {
    ScriptedMessageBoxes messages;
    FixedClock clock;
    CountingBeeper beeper;
    CountingProgram program;
    // The tray icon.
    FakeTrayIcon tray;
    // Record files.
    FakeTickCount tickCount;
    ScriptedFileDialogs fileDialogs{&tickCount};
    // Crash recovery.
    FakeSnapshotPlace snapshots;
    // Printing the minutes.
    ScriptedPrintDialogs printDialogs;
    // Long work.
    HeldProgress progress;

    quorix::Services services()
    {
        quorix::Services services{&messages, &clock, &beeper, &program};
        // The tray icon.
        services.tray = &tray;
        // Record files.
        services.fileDialogs = &fileDialogs;
        services.tickCount = &tickCount;
        // Crash recovery.
        services.snapshots = &snapshots;
        // Printing the minutes.
        services.printDialogs = &printDialogs;
        // Long work.
        services.progress = &progress;
        return services;
    }
};
