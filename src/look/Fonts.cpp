/*
 * Builds fonts from one ordered family list, so every size and style falls back through the same
 * faces, with defaultFont() as the regular 9 pt case.
 */
#include "look/Fonts.h"

#include <QStringList>

namespace quorix {

QFont songti(double points, FontStyle style)
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
        QStringLiteral("Noto Serif CJK SC"),
        // A Ming face, the Song style under its Taiwanese name.
        QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    // The hint only matters where none of the families above is installed.
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    font.setBold(style == FontStyle::Bold || style == FontStyle::BoldItalic);
    font.setItalic(style == FontStyle::Italic || style == FontStyle::BoldItalic);
    return font;
}

QFont defaultFont()
{
    return songti(9);
}

} // namespace quorix
