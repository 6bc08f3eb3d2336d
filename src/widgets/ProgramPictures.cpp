#include "widgets/ProgramPictures.h"

#include "Drawings.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

#include <future>
#include <vector>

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

namespace {

// The desktop icon at the sizes the package installs, and twice the
// largest: the dearest part of the start-up, so drawn on a thread of its
// own while the window builds its controls.
const std::shared_future<std::vector<QImage>> &desktopIconSizes()
{
    static const std::shared_future<std::vector<QImage>> sizes = std::async(std::launch::async, [] {
        std::vector<QImage> images;
        for (int size : {16, 24, 48, 64, 128, 256, 512})
            images.push_back(drawing::renderDesktopIcon(size));
        return images;
    }).share();
    return sizes;
}

} // namespace

void startDrawingProgramIcon()
{
    desktopIconSizes();
}

QIcon programIcon()
{
    // Made once a run: the large display asks for it again each time it is
    // created.
    static const QIcon icon = [] {
        // The 16-colour icon first: it is the one asked for at 32 pixels (the
        // tray shows it), and the first a caller is offered.
        QIcon drawn(QStringLiteral(":/icons/quorix.ico"));
        for (const QImage &image : desktopIconSizes().get())
            drawn.addPixmap(QPixmap::fromImage(image));
        return drawn;
    }();
    return icon;
}

void showEmblem(QLabel *picture)
{
    new EmblemAtDensity(picture);
}

} // namespace quorix
