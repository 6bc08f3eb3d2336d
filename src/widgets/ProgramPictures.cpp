#include "widgets/ProgramPictures.h"

#include "Drawings.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

namespace quorix {

namespace {

// Draws the emblem again whenever the label is to be painted at another
// pixel density than its picture has (a window moved to another screen).
class EmblemAtDensity : public QObject {
public:
    explicit EmblemAtDensity(QLabel *picture)
        : QObject(picture)
    {
        picture->installEventFilter(this);
        update(picture);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Show)
            update(static_cast<QLabel *>(watched));
        return false;
    }

private:
    static void update(QLabel *picture)
    {
        const qreal density = picture->devicePixelRatioF();
        if (!picture->pixmap().isNull() && qFuzzyCompare(picture->pixmap().devicePixelRatio(), density))
            return;
        picture->setPixmap(QPixmap::fromImage(drawing::drawEmblem(density)));
    }
};

} // namespace

QIcon programIcon()
{
    // Drawn once a run: the large display asks for it again each time it is
    // created, and the largest sizes are the dearest part of the start-up.
    static const QIcon icon = [] {
        // The 16-colour icon first: it is the one asked for at 32 pixels (the
        // tray shows it), and the first a caller is offered.
        QIcon drawn(QStringLiteral(":/icons/quorix.ico"));
        for (int size : {16, 24, 48, 64, 128, 256, 512})
            drawn.addPixmap(QPixmap::fromImage(drawing::renderDesktopIcon(size)));
        return drawn;
    }();
    return icon;
}

void showEmblem(QLabel *picture)
{
    new EmblemAtDensity(picture);
}

} // namespace quorix
