#pragma once

#include "minutes/MinutesPreview.h"
#include "platform/Services.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QSpinBox;

namespace quorix {

// The pages of the minutes one under the other, each drawn when it comes
// into view.
class MinutesPageView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit MinutesPageView(MinutesPreview &preview, QWidget *parent = nullptr);

    // 1: the paper's own size on the screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();

    // The page at the top of the view, from 1.
    int currentPage() const;
    void showPage(int page);

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };
    QSizeF pageSize() const; // on the screen, in logical pixels
    double pageStep() const; // a page and the gap after it
    void updateBars();

    MinutesPreview &m_preview;
    double m_zoom = 1;
    Fit m_fit = Fit::Width;
    int m_lastPage = 0;
};

// 文件 → 打印: the minutes as the printer will give them, and the command
// that prints them. The texts are taken as they stand when it opens.
class MinutesPreviewWindow final : public QDialog {
    Q_OBJECT

public:
    MinutesPreviewWindow(QWidget *owner, const Services &services, std::unique_ptr<QPrinter> printer,
        QList<MinutesBlock> blocks, MinutesPreview preview);
    ~MinutesPreviewWindow() override;

    MinutesPreview &preview() { return m_preview; }
    MinutesPageView *view() const { return m_view; }

    // Asks for the printer, then paints every page on it, one after the
    // other; closes once printed.
    void print();

private:
    void showCurrentPage(int page);

    Services m_services;
    std::unique_ptr<QPrinter> m_printer;
    QList<MinutesBlock> m_blocks;
    MinutesPreview m_preview;
    MinutesPageView *m_view = nullptr;
    QSpinBox *m_page = nullptr;
};

} // namespace quorix
