// The client size and control rectangles measured at start in; the rectangles after a resize out.
#include "ui/ResizeLayout.h"

#include "ui/ControlIds.h"

namespace zezi {

ResizeRule ResizeRuleOf(int controlId) {
    switch (controlId) {
    case IDC_INSTRUMENT_LIST:
    case IDC_POSITION_SLIDER:
        return ResizeRule::TabRight;
    case IDC_TAB_STRIP:
        return ResizeRule::TabRightBottom;
    case IDC_TAB_NAME_BOX:
    case IDC_TONE_BOX:
        return ResizeRule::TextRight;
    case IDC_SCORE_BOX:
        return ResizeRule::TextRightBottom;
    default:
        return ResizeRule::None;
    }
}

// Right and bottom edges are exclusive here (left + width), as in a Windows rectangle.
void ResizeLayout::Measure(QSize client, const QRect& tabStrip, const QRect& scoreBox) {
    InitialClientWidth = client.width();
    InitialClientHeight = client.height();
    TabRightMargin = InitialClientWidth - (tabStrip.x() + tabStrip.width());
    TabBottomMargin = InitialClientHeight - (tabStrip.y() + tabStrip.height());
    TextRightMargin = InitialClientWidth - (scoreBox.x() + scoreBox.width());
    TextBottomMargin = InitialClientHeight - (scoreBox.y() + scoreBox.height());
}

QRect ResizeLayout::Resized(ResizeRule rule, const QRect& current, int cx, int cy) const {
    int right = current.x() + current.width();
    int bottom = current.y() + current.height();
    switch (rule) {
    case ResizeRule::None:
        return current;
    case ResizeRule::TabRight:
        right = cx - TabRightMargin;
        break;
    case ResizeRule::TabRightBottom:
        right = cx - TabRightMargin;
        bottom = cy - TabBottomMargin;
        break;
    case ResizeRule::TextRight:
        right = cx - TextRightMargin;
        break;
    case ResizeRule::TextRightBottom:
        right = cx - TextRightMargin;
        bottom = cy - TextBottomMargin;
        break;
    }
    // A window dragged smaller than its controls leaves them empty, never negative.
    return QRect(current.x(), current.y(), qMax(0, right - current.x()), qMax(0, bottom - current.y()));
}

} // namespace zezi
