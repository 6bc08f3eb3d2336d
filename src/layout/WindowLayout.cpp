#include "layout/WindowLayout.h"

#include <algorithm>

namespace quorix::layout {

WindowLayout WindowLayout::design()
{
    WindowLayout d;
    d.Frame1 = {120, 120, 2412, 3012};
    d.Frame2 = {120, 3240, 2412, 2892};
    d.Frame3 = {5280, 4320, 2532, 1815};
    d.Frame4 = {5280, 120, 2532, 3852};
    d.Frame5 = {2640, 120, 2532, 6012};
    d.Frame6 = {5280, 3960, 2532, 135};
    d.Frame7 = {5280, 4080, 2532, 135};
    d.Frame8 = {5280, 4200, 2532, 135};
    d.Text1 = {120, 720, 2172, 2052};
    d.Text4 = {120, 240, 2292, 2772};
    d.Text5 = {2760, 3960, 2292, 1572};
    d.Label11 = {120, 3480, 2535, 255};
    d.Label12 = {240, 3120, 852, 252};
    d.Combo2 = {1320, 3120, 972, 300};
    d.Command7 = {240, 5520, 972, 372};
    d.Command8 = {1320, 5520, 972, 372};
    return d;
}

void arrange(WindowLayout &l, int outerWidth, int outerHeight, WindowState state)
{
    if (state == WindowState::Minimised)
        return;
    // A maximised window on a screen below the minimum cannot be made larger
    // from here; it is laid out as if it had the minimum size.
    const int H = std::max(outerHeight, minimumOuterHeight);
    const int W = std::max(outerWidth, minimumOuterWidth);

    // Each step reads what the steps before it wrote. Client-area and
    // in-frame measures are mixed as the window has always placed them.
    l.Frame3.left = W - l.Frame3.width - 200;
    l.Frame3.top = H - l.Frame3.height - 1000;
    l.Frame2.height = H - l.Frame1.height - 1250;
    l.Frame2.top = l.Frame1.height + 250;
    l.Text1.height = l.Frame2.height - 800;
    l.Frame4.left = l.Frame3.left;
    l.Frame5.width = W - l.Frame1.width - l.Frame3.width - 500;
    l.Frame5.height = H - 1100;
    l.Frame6.left = l.Frame3.left;
    l.Frame7.left = l.Frame3.left;
    l.Frame8.left = l.Frame3.left;
    l.Text5.width = l.Frame5.width - 200;
    l.Text5.left = l.Frame5.left + 100;
    l.Text5.top = l.Frame5.height - l.Text5.height - 400;
    l.Command7.top = l.Frame5.height - 500;
    l.Command8.top = l.Frame5.height - 500;
    l.Label11.top = l.Text5.top - l.Label11.height - 200;
    l.Text4.height = l.Frame5.height - l.Text5.height - 1600;
    l.Text4.width = l.Frame5.width - 200;
    l.Label12.top = l.Text4.height + 300;
    l.Combo2.top = l.Text4.height + 300;

    if (state == WindowState::Maximised) {
        // The vote and agenda panels keep their visibility and their place.
        l.Frame6Visible = -1;
        l.Frame6.height = rollCallHeight;
        l.Frame6.top = l.Frame4.height + l.Frame4.top + 50;
    } else {
        l.Frame6Visible = 0;
        l.Frame7Visible = 0;
        l.Frame8Visible = 0;
    }
}

void toggleRollCall(WindowLayout &l)
{
    l.Frame6Visible = std::int16_t(~l.Frame6Visible);
    l.Frame6.height = rollCallHeight;
    l.Frame6.top = l.Frame4.height + l.Frame4.top + 100;
}

void showAgenda(WindowLayout &l)
{
    l.Frame7Visible = 0;
    l.Frame8Visible = -1;
    l.Frame8.height = voteAndAgendaHeight;
    l.Frame8.top = l.Frame6.height + l.Frame6.top + 50;
}

void showVote(WindowLayout &l)
{
    l.Frame8Visible = 0;
    l.Frame7Visible = -1;
    l.Frame7.height = voteAndAgendaHeight;
    l.Frame7.top = l.Frame6.height + l.Frame6.top + 50;
}

} // namespace quorix::layout
