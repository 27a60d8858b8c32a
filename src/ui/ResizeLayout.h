// The client size and control rectangles measured at start in; the rectangles after a resize out.
#pragma once

#include <QRect>
#include <QSize>

namespace zezi {

// Which edges a control follows when the window is resized: the tab strip's right and bottom
// margins for the list, slider and tab strip, the score box's margins for the boxes inside the tab.
enum class ResizeRule { None, TabRight, TabRightBottom, TextRight, TextRightBottom };

ResizeRule ResizeRuleOf(int controlId);

struct ResizeLayout {
    int InitialClientWidth = 0;
    int InitialClientHeight = 0;
    int TabRightMargin = 0;
    int TabBottomMargin = 0;
    int TextRightMargin = 0;
    int TextBottomMargin = 0;

    // Measures the margins from the client size and the tab strip's and score box's rectangles.
    void Measure(QSize client, const QRect& tabStrip, const QRect& scoreBox);
    // The control keeps its left and top edges; its right (and bottom) edge follows the client.
    QRect Resized(ResizeRule rule, const QRect& current, int cx, int cy) const;
};

} // namespace zezi
