#pragma once

class QLabel;

namespace quorix {

// Makes a label of fixed height show the whole of its one line of text
// whatever font stands in for 宋体. Where the font's line (ascent and
// descent) is taller than the label, as the CJK fonts' lines are, the text
// is drawn where its characters' real outline fits inside the label, as near
// as may be to where the label's alignment would put it. A label whose line
// fits is drawn as before; several lines are left to the label.
void fitLabelText(QLabel *label);

} // namespace quorix
