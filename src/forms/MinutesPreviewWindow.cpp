/*
 * Shows the meeting's minutes as a column of pages on screen and prints them from the same window.
 * The view keeps no page layout of its own: zoom, scroll bars and the preview's paper size give
 * every position, and painting asks the preview for the images of the pages in sight. Scrolling
 * leads to a repaint, which reports a changed current page, and the window copies that into its
 * page box. The toolbar works the other way, moving or zooming the view. Printing lays out the
 * stored blocks afresh instead of using the preview's images.
 */
#include "forms/MinutesPreviewWindow.h"

#include "forms/MinutesProgressDialog.h"
#include "platform/PrintDialogs.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorix {

namespace {

// Around and between the pages, in logical pixels.
constexpr int gap = 12;
constexpr double zoomStep = 1.25;
constexpr double smallestZoom = 0.1;
constexpr double largestZoom = 4;
constexpr double largestDensity = 300;

} // namespace

MinutesPageView::MinutesPageView(MinutesPreview &preview, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_preview(preview)
{
    setObjectName(QStringLiteral("previewPages"));
    setAccessibleName(QStringLiteral("会议纪要的页面"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(40);
}

// Paper comes in points, 72 to the inch, and leaves in logical pixels: at 96 dpi and zoom 1, a
// sheet 600 points wide takes 800 pixels.
QSizeF MinutesPageView::pageSize() const
{
    return m_preview.paperSize() * (logicalDpiX() / 72.0) * m_zoom;
}

// From one page's top edge to the next one's. Page n starts at gap + (n - 1) * pageStep();
// scrolling, painting and currentPage() all count on this.
double MinutesPageView::pageStep() const
{
    return pageSize().height() + gap;
}

void MinutesPageView::setZoom(double zoom)
{
    m_fit = Fit::None;
    // Read before m_zoom changes, because currentPage() divides the bar's value by a step that
    // depends on the zoom. Afterwards the old value could point at another page.
    const int page = currentPage();
    m_zoom = std::clamp(zoom, smallestZoom, largestZoom);
    updateBars();
    showPage(page);
}

void MinutesPageView::fitWidth()
{
    const int page = currentPage();
    m_fit = Fit::Width;
    updateBars();
    showPage(page);
}

void MinutesPageView::fitPage()
{
    const int page = currentPage();
    m_fit = Fit::Page;
    updateBars();
    showPage(page);
}

// Brings the zoom, when it follows the window, and then both bars' ranges up to date. It must run
// after a change of zoom, fit or size, and before showPage(), whose value the bar would otherwise
// cut to the old range.
void MinutesPageView::updateBars()
{
    const QSizeF paper = m_preview.paperSize() * (logicalDpiX() / 72.0);
    if (!paper.isEmpty()) {
        const QSize room = viewport()->size() - QSize(2 * gap, 2 * gap);
        // With paper of 800 by 1120 pixels and a viewport of 1024 by 824, the room is 1000 by 800:
        // fitting the width gives 1.25, fitting the page the smaller ratio, about 0.71. Without a
        // fit the zoom stays as it was set.
        if (m_fit == Fit::Width)
            m_zoom = std::clamp(room.width() / paper.width(), smallestZoom, largestZoom);
        else if (m_fit == Fit::Page)
            m_zoom = std::clamp(
                std::min(room.width() / paper.width(), room.height() / paper.height()), smallestZoom, largestZoom);
    }
    const QSizeF page = pageSize();
    // One gap above the first page and one below each page: three pages 1000 high make 12 + 3 *
    // 1012 = 3048, so a viewport 800 high scrolls to 2248.
    const double height = gap + m_preview.pages() * pageStep();
    const double width = page.width() + 2 * gap;
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(width)) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

int MinutesPageView::currentPage() const
{
    if (m_preview.pages() < 1)
        return 0;
    // The page that holds the middle of the view's top half.
    const double y = verticalScrollBar()->value() + viewport()->height() / 4.0;
    // Half a gap is taken off so that the change falls midway between two pages. With a step of
    // 1012 and a viewport 800 high, a bar at 817 still gives page 1, and at 818 page 2. Without
    // pages the result is 0.
    return std::clamp(int((y - gap / 2.0) / pageStep()) + 1, 1, m_preview.pages());
}

void MinutesPageView::showPage(int page)
{
    // Callers may ask for a page before the first or after the last; the clamp lets the toolbar
    // step by one without checking.
    page = std::clamp(page, 1, std::max(1, m_preview.pages()));
    verticalScrollBar()->setValue(int(std::lround((page - 1) * pageStep())));
    viewport()->update();
}

void MinutesPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = pageSize();
    if (m_preview.pages() < 1 || size.isEmpty())
        return;
    const double top = verticalScrollBar()->value();
    const double step = pageStep();
    const double width = std::max(double(viewport()->width()), size.width() + 2 * gap);
    // A page narrower than the viewport is centred; a wider one starts one gap in, less the
    // horizontal scroll.
    const double left = (width - size.width()) / 2 - horizontalScrollBar()->value();
    // Only pages that can be in sight are asked for. With a step of 1012, a top of 1500 and a
    // height of 800, these are pages 2 and 3.
    const int first = std::max(1, int((top - gap) / step) + 1);
    const int last = std::min(m_preview.pages(), int((top + viewport()->height()) / step) + 1);
    // Drawn at the screen's own density, so that the text is sharp; past a
    // printer's density a page would take tens of megabytes, and is
    // enlarged instead.
    const double ratio = devicePixelRatioF();
    const double dotsPerInch = std::min(largestDensity, std::round(logicalDpiX() * m_zoom * ratio * 100) / 100);
    for (int page = first; page <= last; ++page) {
        const QRectF place(left, gap + (page - 1) * step - top, size.width(), size.height());
        QImage image = m_preview.page(page, dotsPerInch);
        painter.fillRect(place.translated(2, 2), palette().color(QPalette::Shadow));
        // A page that gave no image still shows as a blank sheet, so the others keep their places.
        if (image.isNull()) {
            painter.fillRect(place, Qt::white);
            continue;
        }
        painter.drawImage(place, image);
    }
    // Wheel, keys, bars and zoom all end in a repaint, so one check here covers them all.
    if (const int now = currentPage(); now != m_lastPage) {
        m_lastPage = now;
        emit currentPageChanged(now);
    }
}

void MinutesPageView::resizeEvent(QResizeEvent *event)
{
    // Taken before updateBars() fits the zoom to the new size. With a fixed zoom the scroll
    // position is left alone.
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    updateBars();
    if (m_fit != Fit::None)
        showPage(page);
}

void MinutesPageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        showPage(1);
        return;
    case Qt::Key_End:
        showPage(m_preview.pages());
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void MinutesPageView::scrollContentsBy(int, int)
{
    viewport()->update();
}

MinutesPreviewWindow::MinutesPreviewWindow(QWidget *owner, const Services &services, std::unique_ptr<QPrinter> printer,
    QList<MinutesBlock> blocks, MinutesPreview preview)
    : QDialog(owner)
    , m_services(services)
    , m_printer(std::move(printer))
    , m_blocks(std::move(blocks))
    , m_preview(std::move(preview))
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setSizeGripEnabled(true);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("previewTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *printPages = tools->addAction(QStringLiteral("打印(&P)..."));
    printPages->setObjectName(QStringLiteral("previewPrint"));
    printPages->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    printPages->setEnabled(m_services.printDialogs != nullptr);
    tools->addSeparator();
    auto *previous = tools->addAction(QStringLiteral("上一页"));
    previous->setObjectName(QStringLiteral("previewPrevious"));
    m_page = new QSpinBox(tools);
    m_page->setObjectName(QStringLiteral("previewPage"));
    m_page->setAccessibleName(QStringLiteral("页码"));
    m_page->setRange(1, std::max(1, m_preview.pages()));
    // Typing 12 must not go to page 1 on the way: the value counts once the entry is finished.
    m_page->setKeyboardTracking(false);
    tools->addWidget(m_page);
    auto *count = new QLabel(QStringLiteral(" 共 %1 页 ").arg(m_preview.pages()), tools);
    count->setObjectName(QStringLiteral("previewPageCount"));
    tools->addWidget(count);
    auto *next = tools->addAction(QStringLiteral("下一页"));
    next->setObjectName(QStringLiteral("previewNext"));
    tools->addSeparator();
    auto *width = tools->addAction(QStringLiteral("适合宽度"));
    width->setObjectName(QStringLiteral("previewFitWidth"));
    auto *whole = tools->addAction(QStringLiteral("整页"));
    whole->setObjectName(QStringLiteral("previewFitPage"));
    auto *larger = tools->addAction(QStringLiteral("放大"));
    larger->setObjectName(QStringLiteral("previewZoomIn"));
    larger->setShortcut(QKeySequence::ZoomIn);
    auto *smaller = tools->addAction(QStringLiteral("缩小"));
    smaller->setObjectName(QStringLiteral("previewZoomOut"));
    smaller->setShortcut(QKeySequence::ZoomOut);
    tools->addSeparator();
    auto *close = tools->addAction(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("previewClose"));

    // The view gets the window's member, as the parameter has been moved from by now.
    m_view = new MinutesPageView(m_preview, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_view, 1);

    connect(printPages, &QAction::triggered, this, &MinutesPreviewWindow::print);
    connect(previous, &QAction::triggered, this, [this] { m_view->showPage(m_view->currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { m_view->showPage(m_view->currentPage() + 1); });
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        // Choosing the page already in sight leaves it as it is scrolled instead of jumping to its
        // top.
        if (page != m_view->currentPage())
            m_view->showPage(page);
    });
    connect(m_view, &MinutesPageView::currentPageChanged, this, &MinutesPreviewWindow::showCurrentPage);
    connect(width, &QAction::triggered, m_view, &MinutesPageView::fitWidth);
    connect(whole, &QAction::triggered, m_view, &MinutesPageView::fitPage);
    // Steps start from the present zoom, also one that a fit has worked out, and setZoom() ends
    // the fit.
    connect(larger, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() * zoomStep); });
    connect(smaller, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() / zoomStep); });
    connect(close, &QAction::triggered, this, &QDialog::reject);

    // About a page wide and most of the screen high, as Qt's own preview.
    if (const QScreen *screen = owner ? owner->screen() : nullptr) {
        const QRect room = screen->availableGeometry();
        // On a free area of 1920 by 1080 this gives 810 by 900. The 640 is a lower limit for low
        // screens, but never wider than the screen itself.
        resize(std::min(room.width(), std::max(640, room.height() * 3 / 4)), room.height() * 5 / 6);
    }
    // Home, End and the scrolling keys work at once, without a click on the pages.
    m_view->setFocus();
}

MinutesPreviewWindow::~MinutesPreviewWindow() = default;

void MinutesPreviewWindow::showCurrentPage(int page)
{
    // Called while the view is painting: the box only follows here, and its signal must not scroll
    // the view in return.
    const QSignalBlocker quiet(m_page);
    m_page->setValue(page);
}

void MinutesPreviewWindow::print()
{
    // Without a chosen printer nothing happens and the preview stays open.
    if (!m_services.printDialogs || !m_services.printDialogs->choose(this, *m_printer))
        return;
    MinutesResult painted;
    {
        // The printer may have other paper now: the pages are counted
        // again for it, and painted one after the other.
        MinutesProgressDialog progress(this, QStringLiteral("正在打印……"), m_services.progress);
        painted = paintMinutes(*m_printer, m_blocks, progress.progress());
    }
    // Asked before done, so that the user's own cancelling brings no error message. After
    // cancelling or an error the preview stays open for another try; only a finished print closes
    // it.
    if (painted.cancelled)
        return;
    if (!painted.done) {
        m_services.messages->show(this, QStringLiteral("无法打印会议记录：打印机没有准备好。"),
            QStringLiteral("错误！"), MessageStyle::Exclamation);
        return;
    }
    accept();
}

} // namespace quorix
