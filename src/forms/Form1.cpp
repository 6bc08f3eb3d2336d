/*
 * Builds the program's main window and governs its start and its closing. The constructor makes
 * the menus, then the controls, then the tab order, then the signal connections, and ends with
 * load(), which sets the starting state and starts the one-second timer; later steps use the
 * pointers that earlier ones fill in. Two lists tie the steps together: placeControl() fills
 * m_tabOrder for applyTabOrder(), and createMenus() fills m_menuShortcuts, which eventFilter()
 * consults to keep menu keys from the text boxes. Closing runs through closeEvent(), which may
 * refuse before the roster and the recovery are ended.
 */
#include "forms/Form1.h"

#include "layout/Twips.h"
#include "look/Fonts.h"
#include "widgets/Accessibility.h"
#include "widgets/EnterPressesButtons.h"
#include "widgets/Frame.h"
#include "widgets/LabelFit.h"
#include "widgets/OnScreen.h"
#include "widgets/PlusMinus.h"
#include "widgets/ProgramPictures.h"
#include "widgets/ReadableColours.h"
#include "widgets/TextBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <variant>

// The pictures are compiled into the static forms library, whose resource
// table the linker would otherwise leave out.
static void initialiseResources()
{
    // Qt requires this macro to be used outside any namespace, because it declares an external
    // function; that is why the wrapper stands above namespace quorix.
    Q_INIT_RESOURCE(resources);
}

namespace quorix {

namespace {

const QString programCaption = QStringLiteral("Quorix Quorix");
const QString programVersion = QStringLiteral("1.20");

// Both size lists show these entries in this order. load() looks up "12" by its exact text, so
// that entry must keep its spelling: a failed lookup gives -1 and leaves the list with nothing
// chosen.
const QStringList textSizes = {
    QStringLiteral("8"),
    QStringLiteral("9"),
    QStringLiteral("10"),
    QStringLiteral("11 "),
    QStringLiteral("12"),
    QStringLiteral("13"),
    QStringLiteral("14"),
    QStringLiteral("15"),
    QStringLiteral("16"),
    QStringLiteral("17"),
    QStringLiteral("18"),
    QStringLiteral("19"),
    QStringLiteral("20"),
};

// The parent owns the frame. The caption doubles as the accessible name, so a frame without a
// caption needs a name from its caller, as Frame1 and Frame3 get in createControls().
QGroupBox *makeFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new Frame(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setAccessibleName(caption);
    return frame;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // Left to itself, QLabel guesses from the text whether it is rich text; captions are shown
    // literally, whatever characters they hold.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setAccessibleName(caption);
    fitLabelText(label);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

QLineEdit *makeLineBox(QWidget *parent, const char *name, const QString &text, const QString &role)
{
    // The text goes in once the box has its parent's font: a box made with
    // its text lays it out first in Qt's default font, which has no Chinese,
    // and loads a fallback font for nothing.
    auto *box = new QLineEdit(parent);
    box->setText(text);
    box->setObjectName(QLatin1String(name));
    // The contents change as the user types, so a screen reader is given the box's purpose rather
    // than its text.
    box->setAccessibleName(role);
    return box;
}

QPlainTextEdit *makeTextArea(QWidget *parent, const char *name, const QString &role, bool verticalScrollBar)
{
    auto *area = new QPlainTextEdit(parent);
    area->setObjectName(QLatin1String(name));
    area->setAccessibleName(role);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in every other box of the window.
    area->setTabChangesFocus(true);
    // Lines wrap at the widget's width, and a word too long for a line is broken, so nothing runs
    // off to the side.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is there permanently or not at all. One that appeared on demand would narrow the
    // text and wrap it anew as soon as it outgrew the area.
    area->setVerticalScrollBarPolicy(verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    return area;
}

QComboBox *makeSizeList(QWidget *parent, const char *name, const QString &role)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(role);
    list->setAccessibleDescription(role);
    list->setEditable(false);
    list->addItems(textSizes);
    // Nothing is chosen until start-up chooses "12".
    list->setCurrentIndex(-1);
    return list;
}

PlusMinus *makeCounter(QWidget *parent, const char *name, const QString &role)
{
    auto *counter = new PlusMinus(parent);
    counter->setObjectName(QLatin1String(name));
    counter->setAccessibleName(role);
    // The focus goes to the number box inside the counter, not to the counter itself (see
    // applyTabOrder), so the box needs the name too.
    counter->textBox()->setAccessibleName(role);
    return counter;
}

// A control of a frame, in one row: the member that holds it (its kind
// follows), its name, its caption or a line box's text, the name a screen
// reader gives a line box, a list or a counter, its place in the tab order,
// its place in the frame, and its own font where it has one.
struct FrameControl {
    // The type of the member a row names selects the alternative: &Form1::Label12 is a QLabel
    // *Form1::*, so the visit in createControls() calls makeLabel. A new kind of control needs an
    // alternative here and a matching maker there; with the maker missing, the visit does not
    // compile.
    std::variant<QLabel * Form1::*, QLineEdit * Form1::*, QComboBox * Form1::*, PlusMinus * Form1::*,
        QPushButton * Form1::*>
        member;
    const char *name;
    QString text;
    QString role;
    // One numbering runs through the whole window, not one per frame. It is independent of the
    // order of the rows, which decides creation and stacking.
    int tab;
    // Left, top, width and height, measured from the frame's corner, not the window's.
    QRect twips;
    // Without a font of its own the control inherits its frame's, which in turn comes from the
    // window.
    std::optional<QFont> font = std::nullopt;
};

// Inherits from several lambdas and merges their call operators into one overload set, so that
// std::visit can pick by argument type. No deduction guide is written, so naming it without
// template arguments relies on C++20's deduction for aggregates.
template <typename... Makers> struct Overloaded : Makers... {
    using Makers::operator()...;
};

} // namespace

// The order of the steps matters. The controls must exist before applyTabOrder() and
// connectHandlers(), which dereference them, and load() comes after the connections so that the
// text sizes it chooses reach their handlers. With Showing::AtOnce the window is already on the
// screen while all this runs, which is why the controls are shown by hand and the layout is done
// again at the end.
Form1::Form1(const Services &services, QWidget *parent, Showing showing)
    : QMainWindow(parent)
    , m_services(services)
{
    startDrawingProgramIcon();
    initialiseResources();
    setObjectName(QStringLiteral("Form1"));
    // Set before any child widget exists, so that the controls are made with this font unless they
    // are given their own.
    setFont(defaultFont());

    // Comes before the resize below, which adds the menu bar's height to the design height;
    // otherwise the bar would take its space out of the client area.
    createMenus();
    // The normal (not maximised) window starts from the design client area.
    resize(toPixels(7890), toPixels(6210) + menuBar()->sizeHint().height());
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    if (showing == Showing::AtOnce) {
        // Its minimum is set first: raised once it is shown, it would resize
        // the window, and the window manager would no longer maximise it.
        updateMinimumSize();
        setWindowTitle(programCaption + programVersion);
        setWindowState(Qt::WindowMaximized);
        show();
    }
    createControls();
    if (showing == Showing::AtOnce) {
        // Made in a window already shown, the controls show themselves only
        // when asked; those hidden on purpose stay hidden.
        const auto controls = client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *control : controls) {
            // A widget that was never shown and one hidden by a call both report isHidden(); the
            // attribute tells them apart. Frame6, Frame7 and Frame8 were hidden by hide() and are
            // passed over. Direct children are enough, since showing a frame shows the controls
            // inside it as well.
            if (!(control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                control->show();
        }
    }
    applyTabOrder();
    connectHandlers();
    // Its larger sizes have been drawn meanwhile.
    setWindowIcon(programIcon());
    connectTray();
    connectLayoutAndPanels();
    connectTimer();
    createMinutesCommands();
    connectRoster();
    connectSpeakers();
    connectStatistics();
    EnterPressesButtons::install(this);
    keepFocusVisible(this);
    // A projector unplugged under a dialog leaves the dialog where the chair
    // can reach it.
    keepDialogsOnScreens(this);

    load();
    // Shown already, the window had its sizes before there were controls.
    if (showing == Showing::AtOnce)
        layoutWindow();
}

// Qt deletes the child objects after this body has run, so the timer, the panels and the text
// boxes still exist while endSpeakers() works.
Form1::~Form1()
{
    // The workflow leaves the speech countdown before the countdown goes.
    endSpeakers();
}

// Geometry is relative to the parent widget, so the container named must be the control's parent;
// the assertion checks this in debug builds. The tab number is just recorded here, and
// applyTabOrder() turns the records into a chain. A negative number, as Image1 has, keeps the
// control out of that list.
void Form1::placeControl(QWidget *control, QWidget *container, int tab, QRect twips)
{
    Q_ASSERT(control->parentWidget() == container);
    control->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    if (tab >= 0)
        m_tabOrder.append({tab, control});
}

void Form1::createControls()
{
    QWidget *client = centralWidget();

    // The window's own frames, in the client area.
    Frame1 = makeFrame(client, "Frame1", QString());
    Frame1->setAccessibleName(QStringLiteral("模拟联合国会议记录"));
    // The rectangles give left, top, width and height in twips. The design has three columns, from
    // 120 to 2532, from 2640 to 5172 and from 5280 to 7812, with gaps of 108 between them, inside
    // the client width of 7890 set by the constructor.
    placeControl(Frame1, client, 0, {120, 120, 2412, 3012});
    Frame2 = makeFrame(client, "Frame2", QStringLiteral("主发言名单"));
    Frame2->setFont(songti(10.5));
    placeControl(Frame2, client, 3, {120, 3240, 2412, 2892});
    Frame5 = makeFrame(client, "Frame5", QStringLiteral("记录区"));
    placeControl(Frame5, client, 20, {2640, 120, 2532, 6012});
    Frame4 = makeFrame(client, "Frame4", QStringLiteral("计时区"));
    placeControl(Frame4, client, 11, {5280, 120, 2532, 3852});
    Frame3 = makeFrame(client, "Frame3", QString());
    Frame3->setAccessibleName(QStringLiteral("当前时间"));
    placeControl(Frame3, client, 7, {5280, 4320, 2532, 1815});
    Frame6 = makeFrame(client, "Frame6", QStringLiteral("点名"));
    // The three side panels start 135 twips high, while their topmost controls begin at 240.
    // Showing one is therefore not enough: it must also be made taller before its controls can be
    // seen.
    placeControl(Frame6, client, 29, {5280, 3960, 2532, 135});
    Frame7 = makeFrame(client, "Frame7", QStringLiteral("投票"));
    placeControl(Frame7, client, 38, {5280, 4080, 2532, 135});
    Frame8 = makeFrame(client, "Frame8", QStringLiteral("设定议程"));
    placeControl(Frame8, client, 50, {5280, 4200, 2532, 135});
    Frame6->hide();
    Frame7->hide();
    Frame8->hide();

    // The input box lies over the record frame, not inside it.
    Text5 = makeTextArea(client, "Text5", QStringLiteral("输入发言内容"), false);
    // The place is in client coordinates. Frame5 starts at 120 from the top, so the box covers
    // 3840 to 5412 within that frame, between the end of Label11 at 3735 and the buttons at 5520.
    // Moving Frame5 does not move this box.
    placeControl(Text5, client, 21, {2760, 3960, 2292, 1572});
    Text5->raise();

    // Title block.
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("会徽"));
    showEmblem(Image1);
    placeControl(Image1, Frame1, -1, {600, 840, 1275, 1305});
    Label2 = makeLabel(Frame1, "Label2", QStringLiteral("模拟联合国"));
    Label2->setFont(songti(18, FontStyle::BoldItalic));
    placeControl(Label2, Frame1, 2, {240, 360, 2055, 615});
    Label1 = makeLabel(Frame1, "Label1", QStringLiteral("会议记录"));
    Label1->setFont(songti(18, FontStyle::Bold));
    placeControl(Label1, Frame1, 1, {480, 2280, 1695, 495});

    // Speakers list. Its frame's caption font must not reach the controls.
    Label4 = makeLabel(Frame2, "Label4", QStringLiteral("文字大小"));
    Label4->setFont(defaultFont());
    Label4->setFrameShape(QFrame::NoFrame);
    placeControl(Label4, Frame2, 5, {240, 360, 852, 252});
    Combo1 = makeSizeList(Frame2, "Combo1", QStringLiteral("发言名单文字大小"));
    Combo1->setFont(defaultFont());
    placeControl(Combo1, Frame2, 6, {1200, 360, 972, 300});
    // Screen readers on Linux announce a list by the label tied to it, not
    // by its accessible name, which stays for the other platforms.
    Label4->setBuddy(Combo1);
    Text1 = makeTextArea(Frame2, "Text1", QStringLiteral("主发言名单"), false);
    Text1->setFont(defaultFont());
    // Written straight to the widget before m_text1 is made and connected, so the starting text
    // never reaches markRecordChanged(). The same holds for Text4 below.
    Text1->setPlainText(record::speakersListPlaceholder + QLatin1Char('\n'));
    placeControl(Text1, Frame2, 4, {120, 720, 2172, 2052});

    // The frames' controls, made and placed row by row.
    const auto makeControls = [this](QWidget *frame, std::initializer_list<FrameControl> controls) {
        for (const FrameControl &c : controls) {
            // Each maker stores the new control through the member pointer and also returns it, so
            // font and place can be set in one way for all kinds. The return types are spelled out
            // because std::visit needs the same type from every alternative.
            const Overloaded make{
                [&](QLabel *Form1::*label) -> QWidget * { return this->*label = makeLabel(frame, c.name, c.text); },
                [&](QLineEdit *Form1::*box) -> QWidget * {
                    return this->*box = makeLineBox(frame, c.name, c.text, c.role);
                },
                [&](QComboBox *Form1::*list) -> QWidget * { return this->*list = makeSizeList(frame, c.name, c.role); },
                [&](PlusMinus *Form1::*counter) -> QWidget * {
                    return this->*counter = makeCounter(frame, c.name, c.role);
                },
                [&](QPushButton *Form1::*button) -> QWidget * {
                    return this->*button = makeButton(frame, c.name, c.text);
                },
            };
            QWidget *control = std::visit(make, c.member);
            if (c.font)
                control->setFont(*c.font);
            placeControl(control, frame, c.tab, c.twips);
        }
    };

    // Record area.
    Text4 = makeTextArea(Frame5, "Text4", QStringLiteral("会议记录"), true);
    Text4->setPlainText(record::recordPlaceholder + QLatin1Char('\n'));
    placeControl(Text4, Frame5, 25, {120, 240, 2292, 2772});
    // The tab numbers, not the rows, set the way the focus goes: from the input box Text5 (21) to
    // Command7 (22), Command8 (23), the record Text4 (25) and then the size list Combo2 (26).
    makeControls(Frame5,
        {
            {&Form1::Label12, "Label12", QStringLiteral("文字大小"), {}, 27, {240, 3120, 852, 252}},
            {&Form1::Combo2, "Combo2", {}, QStringLiteral("会议记录文字大小"), 26, {1320, 3120, 972, 300}},
            {&Form1::Label11, "Label11", QStringLiteral("输入发言内容(Ctrl+Enter换行)"), {}, 24,
                {120, 3480, 2535, 255}},
            {&Form1::Command7, "Command7", QStringLiteral("提交"), {}, 22, {240, 5520, 972, 372}},
            {&Form1::Command8, "Command8", QStringLiteral("清空"), {}, 23, {1320, 5520, 972, 372}},
        });
    Label12->setBuddy(Combo2);

    // Countdown.
    makeControls(Frame4,
        {
            {&Form1::Label8, "Label8", QStringLiteral("时长"), {}, 12, {240, 360, 732, 252},
                songti(12, FontStyle::Bold)},
            {&Form1::Text2, "Text2", QStringLiteral("00"), QStringLiteral("分钟"), 14, {240, 720, 1092, 732},
                songti(25.5, FontStyle::Bold)},
            {&Form1::Label9, "Label9", QStringLiteral("分(min) "), {}, 13, {1440, 960, 972, 372}, songti(12)},
            {&Form1::Text3, "Text3", QStringLiteral("00"), QStringLiteral("秒"), 15, {240, 1560, 1092, 732},
                songti(25.5, FontStyle::Bold)},
            {&Form1::Label10, "Label10", QStringLiteral("秒(sec)"), {}, 31, {1440, 1800, 972, 492}, songti(12)},
            {&Form1::Command1, "Command1", QStringLiteral("开始"), {}, 16, {240, 2400, 972, 372},
                songti(9, FontStyle::Bold)},
            {&Form1::Command2, "Command2", QStringLiteral("暂停"), {}, 17, {1440, 2400, 972, 372}},
            {&Form1::Command3, "Command3", QStringLiteral("停止"), {}, 18, {240, 2880, 972, 372}},
            {&Form1::Command4, "Command4", QStringLiteral("重置"), {}, 19, {1440, 2880, 972, 372}},
            {&Form1::Command5, "Command5", QStringLiteral("以大标题显示时间"), {}, 28, {360, 3360, 1932, 372}},
        });
    // No countdown runs at the start, so there is nothing yet to pause or stop.
    Command2->setEnabled(false);
    Command3->setEnabled(false);

    // Clock.
    Label5 = makeLabel(Frame3, "Label5", QStringLiteral("当前时间"));
    Label5->setFont(songti(12, FontStyle::Bold));
    placeControl(Label5, Frame3, 8, {840, 240, 1212, 372});
    Label7 = makeLabel(Frame3, "Label7", QStringLiteral("----------"));
    announceShownValue(Label7, QStringLiteral("日期"));
    Label6 = makeLabel(Frame3, "Label6", QStringLiteral("--:--:--"));
    announceShownValue(Label6, QStringLiteral("时间"));
    for (QLabel *clockLabel : {Label7, Label6}) {
        clockLabel->setFont(songti(18, FontStyle::Bold));
        clockLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The colour is passed as a function of a palette rather than as a fixed value, so it
        // follows the highlight colour of the palette it is given.
        keepReadable(
            clockLabel, [](const QPalette &palette) { return palette.color(QPalette::Active, QPalette::Highlight); },
            contrast::Origin::Palette);
    }
    placeControl(Label7, Frame3, 10, {120, 720, 2295, 495});
    placeControl(Label6, Frame3, 9, {360, 1200, 1935, 495});

    // Roll call.
    makeControls(Frame6,
        {
            {&Form1::Label13, "Label13", QStringLiteral("出席："), {}, 30, {240, 240, 852, 252}},
            {&Form1::PlusMinus1, "PlusMinus1", {}, QStringLiteral("出席人数"), 33, {840, 240, 1572, 252}},
            {&Form1::Label14, "Label14", QStringLiteral("缺席："), {}, 32, {240, 600, 852, 252}},
            {&Form1::PlusMinus2, "PlusMinus2", {}, QStringLiteral("缺席人数"), 34, {840, 600, 1572, 252}},
            {&Form1::Command6, "Command6", QStringLiteral("确定"), {}, 35, {960, 960, 735, 375}},
            {&Form1::Command9, "Command9", QStringLiteral("重置"), {}, 36, {1680, 960, 735, 375}},
        });
    Label15 = makeLabel(Frame6, "Label15", QString());
    announceShownValue(Label15, QStringLiteral("表决门槛"));
    Label15->setFont(songti(12));
    // Unlike the clock labels, this one ignores the palette and names a fixed orange, hence the
    // different origin.
    keepReadable(
        Label15, [](const QPalette &) { return QColor(255, 128, 0); }, contrast::Origin::ChosenOnLightFace);
    placeControl(Label15, Frame6, 37, {240, 1320, 2052, 732});

    // Vote.
    makeControls(Frame7,
        {
            {&Form1::Label18, "Label18", QStringLiteral("项目："), {}, 41, {240, 240, 615, 255}},
            {&Form1::Text6, "Text6", {}, QStringLiteral("表决项目"), 43, {840, 240, 1575, 270}},
            {&Form1::Label17, "Label17", QStringLiteral("赞成"), {}, 42, {240, 600, 615, 255}},
            {&Form1::PlusMinus3, "PlusMinus3", {}, QStringLiteral("赞成票数"), 39, {840, 600, 1575, 255}},
            {&Form1::Label19, "Label19", QStringLiteral("反对"), {}, 44, {240, 960, 615, 255}},
            {&Form1::PlusMinus4, "PlusMinus4", {}, QStringLiteral("反对票数"), 40, {840, 960, 1575, 255}},
            {&Form1::Label16, "Label16", QStringLiteral("弃权"), {}, 48, {240, 1320, 615, 255}},
            {&Form1::PlusMinus5, "PlusMinus5", {}, QStringLiteral("弃权票数"), 47, {840, 1320, 1575, 255}},
            {&Form1::Command11, "Command11", QStringLiteral("1/2多数"), {}, 46, {120, 1680, 855, 375}},
            {&Form1::Command12, "Command12", QStringLiteral("2/3多数"), {}, 49, {960, 1680, 855, 375}},
            {&Form1::Command10, "Command10", QStringLiteral("重置"), {}, 45, {1800, 1680, 612, 375}},
        });

    // Agenda.
    makeControls(Frame8,
        {
            {&Form1::Label20, "Label20", QStringLiteral("议题"), {}, 57, {240, 360, 615, 255}},
            {&Form1::Text7, "Text7", QStringLiteral("第一议题"), QStringLiteral("第一议题"), 55, {840, 240, 1575, 270}},
            {&Form1::PlusMinus6, "PlusMinus6", {}, QStringLiteral("第一议题票数"), 54, {840, 600, 1575, 255}},
            {&Form1::Label21, "Label21", QStringLiteral("议题"), {}, 58, {240, 960, 615, 255}},
            {&Form1::Text8, "Text8", QStringLiteral("第二议题"), QStringLiteral("第二议题"), 59, {840, 960, 1575, 270}},
            {&Form1::PlusMinus7, "PlusMinus7", {}, QStringLiteral("第二议题票数"), 56, {840, 1320, 1575, 255}},
            {&Form1::Command13, "Command13", QStringLiteral("1/2多数"), {}, 51, {120, 1680, 855, 375}},
            {&Form1::Command14, "Command14", QStringLiteral("2/3多数"), {}, 52, {960, 1680, 855, 375}},
            {&Form1::Command15, "Command15", QStringLiteral("重置"), {}, 53, {1800, 1680, 612, 375}},
        });

    // The clock and the countdown run from this one timer for the whole run.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick a second. The timer is left stopped here; load() starts it once connectTimer() has
    // run.
    Timer1->setInterval(1000);
    // Qt's default coarse timer may be off by 5 percent, which is 50 ms on this interval and would
    // show in a clock that displays seconds.
    Timer1->setTimerType(Qt::PreciseTimer);

    // Made after the starting texts are in place and before connectHandlers(), which connects to
    // the signals of several of these objects. The window owns them.
    m_text1 = new TextBox(Text1, this);
    m_text2 = new TextBox(Text2, this);
    m_text3 = new TextBox(Text3, this);
    m_text4 = new TextBox(Text4, this);
    m_text5 = new TextBox(Text5, this);
    m_text6 = new TextBox(Text6, this);
    m_text7 = new TextBox(Text7, this);
    m_text8 = new TextBox(Text8, this);
}

void Form1::createMenus()
{
    auto addItem = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys = {}) {
        auto *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        // Recording the keys is as important as setting them: eventFilter() recognises menu keys
        // by this list alone. A shortcut missing from it would lose to a text box that uses the
        // same keys for editing. Items without keys are left out.
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            m_menuShortcuts.append(keys);
        }
        return action;
    };
    auto addMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    auto addSeparator = [](QMenu *menu, const char *name) {
        QAction *separator = menu->addSeparator();
        separator->setObjectName(QLatin1String(name));
        return separator;
    };

    file = addMenu("file", QStringLiteral("文件(&F)"));
    fileOpen = addItem(file, "fileOpen", QStringLiteral("加载记录(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    fileSaveAs = addItem(file, "fileSaveAs", QStringLiteral("保存记录(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    l2 = addSeparator(file, "l2");
    fileExit = addItem(file, "fileExit", QStringLiteral("退出程序(&X)"), QKeySequence(Qt::CTRL | Qt::Key_X));

    edit = addMenu("edit", QStringLiteral("编辑(&E)"));
    // A submenu of the edit menu, so it cannot come from addMenu, which adds to the menu bar.
    editModule = edit->addMenu(QStringLiteral("插入模板"));
    editModule->setObjectName(QStringLiteral("editModule"));
    editMoudleTalking = addItem(editModule, "editMoudleTalking", QStringLiteral("动议"));
    editMoudleTopicTaking = addItem(editModule, "editMoudleTopicTaking", QStringLiteral("有主持核心磋商"));
    editMoudleFreeTalking = addItem(editModule, "editMoudleFreeTalking", QStringLiteral("自由磋商"));
    editMoudleFile = addItem(editModule, "editMoudleFile", QStringLiteral("工作文件"));
    editMoudleDraftDecision = addItem(editModule, "editMoudleDraftDecision", QStringLiteral("决议草案"));
    editCleanNameList = addItem(edit, "editCleanNameList", QStringLiteral("清空发言名单"));
    editCleanRecord = addItem(edit, "editCleanRecord", QStringLiteral("清空会议记录"));

    option = addMenu("option", QStringLiteral("选项(&O)"));
    optionName = addItem(option, "optionName", QStringLiteral("点名(&C)"));
    optionTopic = addItem(option, "optionTopic", QStringLiteral("设定议程(&S)"));
    optionVote = addItem(option, "optionVote", QStringLiteral("投票(&V)"));

    help = addMenu("help", QStringLiteral("帮助(&H)"));
    helpAbout = addItem(help, "helpAbout", QStringLiteral("关于(&A)"), QKeySequence(Qt::Key_F1));

    // Never in the menu bar: it pops up from the tray icon.
    tray = new QMenu(QStringLiteral("托盘"), this);
    tray->setObjectName(QStringLiteral("tray"));
    showMainWindow = addItem(tray, "showMainWindow", QStringLiteral("显示主窗口"));
    l1 = addSeparator(tray, "l1");
    exit = addItem(tray, "exit", QStringLiteral("退出程序"));
}

// Sorts the recorded controls by tab number, equal numbers keeping the order of their creation,
// and links each one that can take the focus to the one before it. A counter adds three links: for
// PlusMinus1 (33) and PlusMinus2 (34) the chain runs number box, plus, minus, then the second
// counter's number box, plus, minus.
void Form1::applyTabOrder()
{
    // Counters take the focus through their number box.
    std::stable_sort(
        m_tabOrder.begin(), m_tabOrder.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QWidget *previous = nullptr;
    for (const auto &[tab, control] : std::as_const(m_tabOrder)) {
        QWidget *target = control;
        if (auto *counter = qobject_cast<PlusMinus *>(control))
            target = counter->textBox();
        // Controls that cannot take the focus keep their number but are left out of the chain. As
        // previous is not changed, their neighbours are linked directly.
        if (target->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, target);
        previous = target;
        if (auto *counter = qobject_cast<PlusMinus *>(control)) {
            setTabOrder(previous, counter->plusButton());
            setTabOrder(counter->plusButton(), counter->minusButton());
            // The next control must follow the minus button; linked after the number box, it would
            // come between the box and its own buttons.
            previous = counter->minusButton();
        }
    }
}

void Form1::connectHandlers()
{
    // The window's key sequences must win over the text boxes' own editing keys.
    const auto lineBoxes = findChildren<QLineEdit *>();
    // The search goes through the whole tree of children, so line edits nested inside other
    // controls are covered as well. A box created after this point would need the filter installed
    // separately.
    for (QLineEdit *box : lineBoxes)
        box->installEventFilter(this);
    const auto textAreas = findChildren<QPlainTextEdit *>();
    for (QPlainTextEdit *area : textAreas)
        area->installEventFilter(this);
    // A plain label has no clicked signal, so its mouse release is caught in eventFilter().
    Label4->installEventFilter(this);

    connect(fileExit, &QAction::triggered, this, &QWidget::close);
    connect(helpAbout, &QAction::triggered, this, &Form1::showAbout);

    connect(m_text1, &TextBox::changed, this, &Form1::markRecordChanged);
    connect(m_text4, &TextBox::changed, this, &Form1::markRecordChanged);
    connect(m_text5, &TextBox::changed, this, &Form1::input5Changed);
    connect(Command7, &QPushButton::clicked, this, &Form1::submit);
    connect(Command8, &QPushButton::clicked, this, [this] { m_text5->setText(QString()); });
    connect(editCleanNameList, &QAction::triggered, this, [this] { m_text1->setText(QString()); });
    connect(editCleanRecord, &QAction::triggered, this, [this] { m_text4->setText(QString()); });
    connect(editMoudleTalking, &QAction::triggered, this, [this] { insertTemplate(record::Template::Motion); });
    connect(editMoudleTopicTaking, &QAction::triggered, this,
        [this] { insertTemplate(record::Template::ModeratedCaucus); });
    connect(editMoudleFreeTalking, &QAction::triggered, this,
        [this] { insertTemplate(record::Template::UnmoderatedCaucus); });
    connect(editMoudleFile, &QAction::triggered, this, [this] { insertTemplate(record::Template::WorkingPaper); });
    connect(editMoudleDraftDecision, &QAction::triggered, this,
        [this] { insertTemplate(record::Template::DraftResolution); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { textSizeChosen(Combo1, Text1); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { textSizeChosen(Combo2, Text4); });
    connectFileCommands();
}

void Form1::load()
{
    // Nothing was chosen before, so the index goes from -1 to 4, the place of "12", and
    // currentIndexChanged is certain to fire. That runs textSizeChosen() for the starting size
    // just as for a later choice.
    Combo1->setCurrentIndex(Combo1->findText(QStringLiteral("12")));
    Combo2->setCurrentIndex(Combo2->findText(QStringLiteral("12")));
    // On a window not yet shown this merely sets the state it will have when it appears; with
    // Showing::AtOnce it is maximised already.
    setWindowState(Qt::WindowMaximized);
    timerRunning = 0;
    // Cleared after the controls have been filled and the sizes chosen, so that nothing done while
    // building the window counts as an unsaved change.
    recordChanged = 0;
    configureFileDialogs();
    setWindowTitle(programCaption + programVersion);
    Timer1->start();
    Text1->setFocus();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Every way of closing comes here: the close box, the window manager,
    // 退出程序 and the tray menu's exit all call close().
    if (saveOnClosingCancels()) {
        event->ignore();
        return;
    }
    event->accept();
    // The roster's last write first: the recovery's end may remove the data
    // folder when nothing is left in it.
    endRoster();
    endRecovery();
    m_services.program->endProgram();
}

// An exact match is required, so Ctrl+S counts as a menu key while Ctrl+Shift+S does not and is
// left to the text box.
bool Form1::isMenuShortcut(const QKeySequence &keys) const
{
    return std::any_of(m_menuShortcuts.cbegin(), m_menuShortcuts.cend(),
        [&keys](const QKeySequence &own) { return own.matches(keys) == QKeySequence::ExactMatch; });
}

// Sees the events of the text boxes and of Label4 before they do. Returning true withholds an
// event from its widget; what is not dealt with here goes on to the base class.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Workaround: Qt's editable text widgets accept ShortcutOverride for
        // Cut whatever the shortcut's context, so Ctrl+X would cut instead of
        // closing the window. Leaving the event unaccepted lets the menu have it.
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (isMenuShortcut(QKeySequence(keyEvent->keyCombination()))) {
            event->ignore();
            // Returning true keeps the text box from seeing the event and accepting it after all.
            // Qt then finds it unaccepted and goes on to look for a matching shortcut.
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        // The input box alone has keys handled here, and the handler's result is final: true
        // swallows the key, false lets the box treat it as usual.
        if (watched == Text5)
            return handleInputKey(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (watched == Label4) {
            auto *mouseEvent = static_cast<QMouseEvent *>(event);
            // Qt delivers the release to the label that was pressed even when the pointer has left
            // it. Testing the position lets the user call off a click by dragging away before
            // letting go.
            if (mouseEvent->button() == Qt::LeftButton && Label4->rect().contains(mouseEvent->position().toPoint()))
                toggleListSizeChooser();
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

QString Form1::aboutText()
{
    // The two sentences are parted by a carriage return, not a line feed. The address is joined on
    // at compile time, so its macro must expand to a plain string literal.
    return QStringLiteral("Quorix 模拟联合国会议记录程序由 Quorix 开发团队编写，版权所有，保留一切权利。") +
        QLatin1Char('\r') + QStringLiteral("详情请访问：" QUORIX_HOMEPAGE_URL);
}

void Form1::showAbout()
{
    m_services.messages->show(this, aboutText(), QStringLiteral("关于"), MessageStyle::Information);
}

void Form1::restoreMainWindow()
{
    // Shows the window whether it is hidden in the tray or minimised, then
    // maximises it.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    // Done again now that the window is shown, this time adding the maximised flag: a window that
    // was minimised ends up maximised, whatever its size had been before.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    // The windows that went into the tray with it, above it again.
    showOwnWindowsAgain();
    raise();
    activateWindow();
}

} // namespace quorix
