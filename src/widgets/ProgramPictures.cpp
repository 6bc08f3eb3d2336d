#include "widgets/ProgramPictures.h"

#include "Drawings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <future>
#include <vector>

namespace quorix {

namespace {

// The emblem at the pixel density of the primary screen, where the window
// starts, drawn on a thread beside the window's controls as the icon is.
struct PreparedEmblem {
    qreal density = 0;
    std::shared_future<QImage> picture;
};

PreparedEmblem &preparedEmblem()
{
    static PreparedEmblem prepared;
    return prepared;
}

QImage emblemAt(qreal density)
{
    const PreparedEmblem &prepared = preparedEmblem();
    if (prepared.picture.valid() && qFuzzyCompare(prepared.density, density))
        return prepared.picture.get();
    return drawing::drawEmblem(density);
}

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
        picture->setPixmap(QPixmap::fromImage(emblemAt(density)));
    }
};

} // namespace

namespace {

// The desktop icon at the sizes the package installs: the dearest part of
// the start-up, so drawn on a thread of its own while the window builds its
// controls.
const std::shared_future<std::vector<QImage>> &desktopIconSizes()
{
    static const std::shared_future<std::vector<QImage>> sizes = std::async(std::launch::async, [] {
        std::vector<QImage> images;
        for (int size : {16, 24, 48, 64, 128, 256})
            images.push_back(drawing::renderDesktopIcon(size));
        return images;
    }).share();
    return sizes;
}

// Twice the largest size is drawn when it is first asked for, and never
// offered: the window system is handed every size an icon offers, and the
// 512 pixel picture made a megabyte of the window's icon property, sent to
// the window manager at every start and read by it, where a task bar shows
// 64 pixels at most. Every other size comes from the icon as offered.
class ProgramIconEngine final : public QIconEngine {
public:
    ProgramIconEngine(QIcon offered, int largestOffered)
        : m_offered(std::move(offered))
        , m_largestOffered(largestOffered)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal density = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        forDeviceSize(rect.size() * density).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return forDeviceSize(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return forDeviceSize(size).pixmap(size, 1.0, mode, state);
    }
    // `size` is in device pixels here, as the icon asks its engine.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 1.0)
            return pixmap(size, mode, state);
        const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
        return forDeviceSize(size).pixmap(logical, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_offered.availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("QuorixProgramIcon"); }
    bool isNull() override { return m_offered.isNull(); }

private:
    const QIcon &forDeviceSize(const QSize &size) const
    {
        if (size.width() <= m_largestOffered && size.height() <= m_largestOffered)
            return m_offered;
        static const QIcon withLargest = [this] {
            QIcon icon = m_offered;
            icon.addPixmap(QPixmap::fromImage(drawing::renderDesktopIcon(2 * m_largestOffered)));
            return icon;
        }();
        return withLargest;
    }

    QIcon m_offered;
    int m_largestOffered;
};

} // namespace

void startDrawingProgramIcon()
{
    desktopIconSizes();
    PreparedEmblem &emblem = preparedEmblem();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (emblem.picture.valid() || !screen)
        return;
    emblem.density = screen->devicePixelRatio();
    emblem.picture =
        std::async(std::launch::async, [density = emblem.density] { return drawing::drawEmblem(density); }).share();
}

QIcon programIcon()
{
    // Made once a run: the large display asks for it again each time it is
    // created.
    static const QIcon icon = [] {
        // The 16-colour icon first: it is the one asked for at 32 pixels (the
        // tray shows it), and the first a caller is offered.
        QIcon drawn(QStringLiteral(":/icons/quorix.ico"));
        int largest = 0;
        for (const QImage &image : desktopIconSizes().get()) {
            drawn.addPixmap(QPixmap::fromImage(image));
            largest = std::max(largest, image.width());
        }
        return QIcon(new ProgramIconEngine(drawn, largest));
    }();
    return icon;
}

void showEmblem(QLabel *picture)
{
    new EmblemAtDensity(picture);
}

} // namespace quorix
