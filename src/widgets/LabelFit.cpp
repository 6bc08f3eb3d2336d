#include "widgets/LabelFit.h"

#include "widgets/Frame.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace quorix {

namespace {

// Taking the label's painting over skips QFrame's, where its border is
// drawn: draw it as QFrame::drawFrame does.
void drawLabelFrame(QLabel *label, QPainter &painter)
{
    const QFrame::Shape shape = label->frameShape();
    if (shape == QFrame::NoFrame)
        return;
    QStyleOptionFrame option;
    option.initFrom(label);
    option.frameShape = shape;
    option.rect = label->frameRect();
    switch (shape) {
    case QFrame::Box:
    case QFrame::HLine:
    case QFrame::VLine:
    case QFrame::StyledPanel:
    case QFrame::Panel:
        option.lineWidth = label->lineWidth();
        option.midLineWidth = label->midLineWidth();
        break;
    default:
        option.lineWidth = label->frameWidth();
        break;
    }
    if (label->frameShadow() == QFrame::Sunken)
        option.state |= QStyle::State_Sunken;
    else if (label->frameShadow() == QFrame::Raised)
        option.state |= QStyle::State_Raised;
    label->style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, label);
}

class LabelTextFit : public QObject {
public:
    explicit LabelTextFit(QLabel *label)
        : QObject(label)
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *label = static_cast<QLabel *>(watched);
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() != Qt::PlainText)
            return false;
        if (text.contains(QLatin1Char('\n')))
            return fitLines(label, text.split(QLatin1Char('\n')));
        const QRect area = label->contentsRect();
        const QFontMetrics metrics(label->font());
        // A text wider than the label is the label's to wrap.
        const int advance = metrics.horizontalAdvance(text);
        if (advance > area.width())
            return false;
        const int room = shownWidth(label, area);
        const bool narrowed = advance > room;
        if (metrics.height() <= area.height() && !narrowed)
            return false;

        // Where the label would put the baseline, then moved just as far as
        // the characters' outline needs to lie inside the label.
        const Qt::Alignment alignment = label->alignment();
        int baseline = area.top() + metrics.ascent();
        if (alignment & Qt::AlignVCenter)
            baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        else if (alignment & Qt::AlignBottom)
            baseline = area.bottom() + 1 - metrics.descent();
        const QRect ink = metrics.tightBoundingRect(text);
        const int highest = area.top() - ink.top();
        const int lowest = area.bottom() - ink.bottom();
        if (highest <= lowest)
            baseline = std::clamp(baseline, highest, lowest);
        else
            baseline = area.top() + (area.height() - ink.height()) / 2 - ink.top();

        QPainter painter(label);
        drawLabelFrame(label, painter);
        QRect line(area.left(), baseline - metrics.ascent(), area.width(), metrics.height());
        Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
        if (narrowed) {
            // Drawn narrower, just enough to end inside the room shown.
            painter.translate(area.left(), 0);
            painter.scale(double(room) / advance, 1);
            line = QRect(0, line.top(), advance, line.height());
            horizontal = Qt::AlignLeft;
        }
        label->style()->drawItemText(&painter, line, int(horizontal | Qt::AlignTop), label->palette(),
            label->isEnabled(), text, label->foregroundRole());
        return true;
    }

private:
    // How much of the label's width shows: a label reaching past its frame's
    // border (the record area's hint in the smallest window) would draw its
    // last characters on the border or under it. A pixel stays free before
    // the border.
    static int shownWidth(const QLabel *label, const QRect &area)
    {
        const auto *frame = qobject_cast<const Frame *>(label->parentWidget());
        if (!frame)
            return area.width();
        const int insideRight = frame->insideBorder().right() - label->x() - 1;
        return std::max(1, std::min(area.right(), insideRight) - area.left() + 1);
    }

    // The roll call's three result lines were made to fill the label's 732
    // twips in 宋体; fonts that stand in for it set lines further apart, and
    // the last line would be cut off. The lines are drawn closer together,
    // as far as needed to fit, and never further apart than the font sets
    // them.
    static bool fitLines(QLabel *label, const QStringList &lines)
    {
        const QFontMetrics metrics(label->font());
        if (lines.size() * metrics.lineSpacing() <= label->height())
            return false;
        const int step = std::max(1, label->height() / int(lines.size()));
        QPainter painter(label);
        drawLabelFrame(label, painter);
        painter.setFont(label->font());
        painter.setPen(label->palette().color(label->foregroundRole()));
        for (int i = 0; i < lines.size(); ++i) {
            // Each line keeps the font's own baseline within its step.
            const int baseline = i * step + std::min(metrics.ascent(), step - metrics.descent() / 2);
            painter.drawText(0, baseline, lines.at(i));
        }
        return true;
    }
};

} // namespace

void fitLabelText(QLabel *label)
{
    new LabelTextFit(label);
}

} // namespace quorix
