// The system's alert sounds on a Linux desktop: the sound theme's event
// sounds through libcanberra, which plays them on the desktop's sound server
// (PulseAudio or PipeWire). Most desktops mute or only flash the X bell, and
// the thirty-second warning must be heard across the room.

#include "platform/QtServices.h"

#include <QApplication>

#include <canberra.h>

namespace quorix {

namespace {

// One context for the whole run, made at the first beep; none when the
// library cannot make one.
ca_context *soundContext()
{
    static ca_context *const context = [] {
        ca_context *made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return static_cast<ca_context *>(nullptr);
        ca_context_change_props(
            made, CA_PROP_APPLICATION_NAME, "Quorix", CA_PROP_APPLICATION_ID, "org.quorix.Quorix", nullptr);
        return made;
    }();
    return context;
}

// The sound theme's event for a message-beep type.
const char *eventFor(unsigned type)
{
    switch (type) {
    case 16:
        return "dialog-error";
    case 32:
        return "dialog-question";
    case 48:
        return "dialog-warning";
    case 64:
        return "dialog-information";
    default:
        return "bell-window-system";
    }
}

} // namespace

void QtBeeper::messageBeep(unsigned type)
{
    // Played without waiting; an error means no sound server or no sound,
    // and the bell is all that is left.
    ca_context *context = soundContext();
    const int played = context
        ? ca_context_play(context, 0, CA_PROP_EVENT_ID, eventFor(type), CA_PROP_EVENT_DESCRIPTION, "Quorix", nullptr)
        : CA_ERROR_NOTAVAILABLE;
    if (played != CA_SUCCESS)
        QApplication::beep();
}

} // namespace quorix
