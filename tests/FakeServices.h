#pragma once

#include "common/Clock.h"
#include "platform/Services.h"

// The tray icon.
#include "platform/Module1.h"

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

struct FakeServices {
    ScriptedMessageBoxes messages;
    FixedClock clock;
    CountingBeeper beeper;
    CountingProgram program;
    // The tray icon.
    FakeTrayIcon tray;

    quorix::Services services()
    {
        quorix::Services services{&messages, &clock, &beeper, &program};
        // The tray icon.
        services.tray = &tray;
        return services;
    }
};
