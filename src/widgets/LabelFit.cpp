#include "widgets/LabelFit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace quorix {

namespace {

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
        if (metrics.height() <= area.height())
            return false;
        // A text wider than the label is the label's to wrap.
        if (metrics.horizontalAdvance(text) > area.width())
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
        const QRect line(area.left(), baseline - metrics.ascent(), area.width(), metrics.height());
        label->style()->drawItemText(&painter, line, int((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop),
            label->palette(), label->isEnabled(), text, label->foregroundRole());
        return true;
    }

private:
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
