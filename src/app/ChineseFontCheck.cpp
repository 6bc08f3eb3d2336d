#include "app/ChineseFontCheck.h"

#include "look/Fonts.h"
#include "platform/ChineseFontAdvice.h"
#include "platform/Services.h"
#include "widgets/OnScreen.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QWidget>

#include <memory>

namespace quorix {

bool installedFontsCover(char32_t character)
{
    return installedFontCoverage()(character);
}

FontCoverage installedFontCoverage()
{
    // The program's font, with the fallbacks the font database adds for a
    // character the first family lacks; a box means none has it. One font
    // and its metrics for all the characters asked: making them anew for
    // each character costs more than the answer.
    auto metrics = std::make_shared<const QFontMetrics>(songti(9));
    return [metrics](char32_t character) { return metrics->inFontUcs4(character); };
}

QString shownCharacters(const QWidget *window)
{
    QString text = window->windowTitle();
    for (const QLabel *label : window->findChildren<QLabel *>())
        text += label->text();
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        text += button->text();
    for (const QGroupBox *frame : window->findChildren<QGroupBox *>())
        text += frame->title();
    for (const QMenu *menu : window->findChildren<QMenu *>()) {
        text += menu->title();
        for (const QAction *item : menu->actions())
            text += item->text();
    }
    return text;
}

QString charactersNoFontDraws(const QString &text, const FontCoverage &covers)
{
    QString missing;
    QSet<char32_t> asked;
    for (const char32_t character : text.toUcs4()) {
        // Blanks and line breaks need no glyph.
        if (character <= 0x20 || asked.contains(character))
            continue;
        asked.insert(character);
        if (!covers(character))
            missing += QString::fromUcs4(&character, 1);
    }
    return missing;
}

QString missingChineseFontMessage()
{
    const ChineseFontAdvice advice = chineseFontAdvice();
    return QStringLiteral("No installed font can show Chinese, so Quorix shows its captions as boxes.") +
        QLatin1Char('\r') + advice.english + QLatin1Char('\r') +
        QStringLiteral("Then start Quorix again. Press Enter to go on.") + QLatin1Char('\r') + QLatin1Char('\r') +
        QStringLiteral("没有安装能显示中文的字体，界面文字显示为方框。") + advice.chinese +
        QStringLiteral("，然后重新启动 Quorix。");
}

bool checkChineseFont(QWidget *window, MessageBoxes &messages, const FontCoverage &covers)
{
    if (charactersNoFontDraws(shownCharacters(window), covers).isEmpty())
        return false;
    waitUntilOnScreen(window);
    messages.show(window, missingChineseFontMessage(), QString(), MessageStyle::Exclamation);
    return true;
}

} // namespace quorix
