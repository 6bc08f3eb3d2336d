#include "widgets/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

namespace quorix {

namespace {

const char windowRoleProperty[] = "quorixAccessibleWindow";
const char shownValueProperty[] = "quorixShownValue";

// A label announced by exactly what it shows. Qt's own interface for labels
// falls back to the surrounding frame's title when the label is empty, so
// the empty roll call result would be announced as "点名".
class ShownValue final : public QAccessibleWidget {
public:
    explicit ShownValue(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Qt gives a plain top-level QWidget the role of a client area, which
    // AT-SPI calls a filler; screen readers then neither announce it as a
    // window nor list it among the program's windows.
    if (widget->isWindow() && widget->property(windowRoleProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->property(shownValueProperty).toBool())
        return new ShownValue(label);
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Qt may already have made and kept its own interface for the widget (a
// change of its accessible name makes one); the next request must reach
// the factory.
void forgetInterface(QWidget *widget)
{
    if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

} // namespace

void announceShownValue(QLabel *label, const QString &role)
{
    installFactory();
    label->setAccessibleName(QString());
    label->setAccessibleDescription(role);
    label->setProperty(shownValueProperty, true);
    forgetInterface(label);
}

void exposeAsWindow(QWidget *window, const QString &name)
{
    installFactory();
    window->setAccessibleName(name);
    window->setProperty(windowRoleProperty, true);
    forgetInterface(window);
}

} // namespace quorix
