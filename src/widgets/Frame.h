#pragma once

#include <QGroupBox>

namespace quorix {

// A frame with a caption, drawn as the classic desktop draws it: the caption
// stands on the border line, which runs through the middle of its text, and
// the border encloses the controls placed from the frame's top. The frame
// paints its whole background, so a frame lying over another hides it.
class Frame : public QGroupBox {
    Q_OBJECT

public:
    explicit Frame(const QString &caption, QWidget *parent = nullptr);

    // Where the border's top line runs and where the caption's text stands,
    // in the frame's own pixels.
    int borderTop() const;
    QRect captionRect() const;
    // What the border encloses, in the frame's own pixels.
    QRect insideBorder() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorix
