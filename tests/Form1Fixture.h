#pragma once

#include "FakeServices.h"

#include "forms/Form1.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

// The main window on scripted services, and the ways the form tests reach
// into it. A test class takes it as a second base beside QObject and calls
// makeForm() and dropForm() from its own init() and cleanup().
class Form1Fixture {
protected:
    void makeForm()
    {
        m_fake = std::make_unique<FakeServices>();
        m_form = std::make_unique<quorix::Form1>(m_fake->services());
    }

    // The window holds pointers into the services it was given, so it goes
    // first.
    void dropForm()
    {
        m_form.reset();
        m_fake.reset();
    }

    // A missing control is a broken test or a renamed control: stop at once
    // rather than fail on a null pointer somewhere later.
    template <typename T> T *child(const char *name) const
    {
        T *found = m_form->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QAction *action(const char *name) const { return child<QAction>(name); }
    quorix::TextBox *box(const char *name) const { return child<quorix::TextBox>(name); }
    QString list() const { return box("Text1")->text(); }
    QString record() const { return box("Text4")->text(); }

    // As the operator does it: only what is enabled can be chosen or pressed,
    // and only a button on screen can be clicked.
    void trigger(const char *name)
    {
        QAction *item = action(name);
        QVERIFY2(item->isEnabled(), name);
        item->trigger();
    }
    void click(const char *name)
    {
        auto *button = child<QPushButton>(name);
        QVERIFY2(button->isVisible() && button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void showForm()
    {
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    // Each screen in turn (two with the two-screens configuration: the
    // laptop and the projector): a new main window, not maximised, on that
    // screen, and the window that open() opens from it whole on the same
    // screen, never on the other.
    template <typename Open> void checkOpensOnTheMainWindowsScreen(Open open)
    {
        for (QScreen *screen : QGuiApplication::screens()) {
            dropForm();
            makeForm();
            m_form->setWindowState(Qt::WindowNoState);
            m_form->setGeometry(QRect(screen->geometry().topLeft() + QPoint(40, 40), QSize(800, 600)));
            m_form->show();
            QTRY_COMPARE(m_form->screen(), screen);
            QWidget *window = open();
            QVERIFY(window);
            QTRY_COMPARE(window->screen(), screen);
            QVERIFY2(screen->availableGeometry().contains(window->frameGeometry()),
                qPrintable(QStringLiteral("%1 %2")
                               .arg(window->frameGeometry().width())
                               .arg(screen->availableGeometry().width())));
        }
    }

    std::unique_ptr<FakeServices> m_fake;
    std::unique_ptr<quorix::Form1> m_form;
};
