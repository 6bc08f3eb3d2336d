#pragma once

// The large time display, where one exists: it is a window of its own,
// created on first use.

#include "forms/Form2.h"

#include <QApplication>
#include <QWidget>

inline quorix::Form2 *findDisplay()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *display = qobject_cast<quorix::Form2 *>(window))
            return display;
    }
    return nullptr;
}
