// Panels and buttons of the library's button unit: the caption-tab panel, which labels a
// region with its caption on a folder tab along one edge, optionally followed by lines.
#pragma once

#include <QPolygon>

#include "rtl/controls/XPControls.h"
#include "rtl/controls/XPControlUtils.h"

enum TCaptionPos : int { cpTop, cpLeft, cpRight, cpBottom };

class TXPPanel : public TXPCustomControl {
public:
    explicit TXPPanel(QWidget* Parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TCaptionPos CaptionPos() const { return FCaptionPos; }
    // Every set repaints, also with the current value.
    void SetCaptionPos(TCaptionPos Value);
    bool DrawLines() const { return FDrawLines; }
    void SetDrawLines(bool Value);
    bool ShowTab() const { return FShowTab; }
    void SetShowTab(bool Value);
    TColor Color = clBtnFace;

    bool IsPointOnCaptionText(int X, int Y) const;
    // The outline of the caption's tab (or its plain rectangle).
    QPolygon CaptionShape() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int CaptionWidth() const;

    QString FCaption;
    TCaptionPos FCaptionPos = cpTop;
    bool FDrawLines = false;
    bool FShowTab = true;
};
