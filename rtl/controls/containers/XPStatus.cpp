#include "rtl/controls/containers/XPStatus.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPPaintHelpers.h"

void TXStatusPanel::SetText(const QString& Value) {
    FText = Value;
    FBar->UpdatePanels(this);
    FBar->update();
}

void TXStatusPanel::SetWidth(int Value) {
    FWidth = qMax(0, Value);
    FBar->UpdatePanels();
    FBar->update();
}

void TXStatusPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    FBar->UpdatePanels(this);
    FBar->update();
}

void TXStatusPanel::SetBevel(TStatusPanelBevel Value) {
    FBevel = Value;
    FBar->update();
}

void TXStatusPanel::SetStyle(TStatusPanelStyle Value) {
    FStyle = Value;
    FBar->update();
}

TBiDiMode TXStatusPanel::BiDiMode() const {
    return FParentBiDiMode ? FBar->BiDiMode() : FBiDiMode;
}

void TXStatusPanel::SetBiDiMode(TBiDiMode Value) {
    FBiDiMode = Value;
    FParentBiDiMode = false;
    FBar->update();
}

void TXStatusPanel::SetParentBiDiMode(bool Value) {
    FParentBiDiMode = Value;
    FBar->update();
}

TAlignment TXStatusPanel::ShownAlignment() const {
    if (BiDiMode() != bdRightToLeft || FAlignment == taCenter) return FAlignment;
    return FAlignment == taLeftJustify ? taRightJustify : taLeftJustify;
}

QLabel* TXStatusPanel::MakeHost() {
    if (!FHost) {
        FHost = new QLabel(FBar); // a child of the bar, freed with it
        FHost->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* layout = new QVBoxLayout(FHost);
        layout->setContentsMargins(0, 0, 0, 0);
        FHost->show();
        FBar->UpdatePanels(this);
    }
    return FHost;
}

void TXStatusPanel::SetInsideControl(QWidget* Value) {
    FInsideControl = Value;
    if (!Value || FBar->Designing) return;
    MakeHost();
    Value->setParent(FHost);
    FHost->layout()->addWidget(Value);
    Value->show();
    FBar->UpdatePanels(this);
}

TXStatusBar::TXStatusBar(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(200, 19);
    SetUseSystemFont(true);
}

TXStatusBar::~TXStatusBar() = default;

void TXStatusBar::SetAutoHint(bool Value) {
    if (Value == FAutoHint) return;
    FAutoHint = Value;
    if (Value)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TXStatusBar::ShowHint(const QString& Hint) {
    if (Hint == FHint) return;
    FHint = Hint;
    if (OnHint)
        OnHint();
    else
        DisplayHint();
}

void TXStatusBar::DisplayHint() {
    if (FSimplePanel || FPanels.empty())
        SetSimpleText(FHint);
    else
        FPanels.front()->SetText(FHint);
}

bool TXStatusBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (FAutoHint && Event->type() == QEvent::Enter && Watched->isWidgetType()) {
        auto* under = static_cast<QWidget*>(Watched);
        if (under->window() == window()) {
            // The control's own hint, else the nearest hint of a control holding it.
            QString hint;
            for (QWidget* w = under; w && hint.isEmpty(); w = w == window() ? nullptr : w->parentWidget())
                hint = w->toolTip();
            const qsizetype bar = hint.indexOf(u'|');
            ShowHint(bar < 0 ? hint : hint.mid(bar + 1));
        }
    }
    return TXPCustomControl::eventFilter(Watched, Event);
}

void TXStatusBar::SetUseSystemFont(bool Value) {
    FUseSystemFont = Value;
    if (!Value) return;
    FSettingSystemFont = true;
    setFont(QApplication::font());
    FSettingSystemFont = false;
}

void TXStatusBar::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange && !FSettingSystemFont) FUseSystemFont = false;
    TXPCustomControl::changeEvent(Event);
}

void TXStatusBar::SetBiDiMode(TBiDiMode Value) {
    FBiDiMode = Value;
    UpdatePanels();
    update();
}

void TXStatusBar::SetBorderWidth(int Value) {
    FBorderWidth = qMax(0, Value);
    UpdatePanels();
    update();
}

void TXStatusBar::SetSimplePanel(bool Value) {
    FSimplePanel = Value;
    // The hosts belong to the panels, which the simple bar does not show.
    for (const auto& panel : FPanels)
        if (panel->FHost) panel->FHost->setVisible(!Value);
    update();
}

void TXStatusBar::SetSizeGrip(bool Value) {
    FSizeGrip = Value;
    update();
}

void TXStatusBar::SetSimpleText(const QString& Value) {
    FSimpleText = Value;
    update();
}

TXStatusPanel* TXStatusBar::AddPanel(int Width, const QString& Text) {
    if (OnCreatePanelClass) OnCreatePanelClass();
    FPanels.push_back(std::unique_ptr<TXStatusPanel>(new TXStatusPanel(this)));
    TXStatusPanel* panel = FPanels.back().get();
    panel->FWidth = Width;
    panel->FText = Text;
    UpdatePanels();
    update();
    return panel;
}

void TXStatusBar::DeletePanel(int Index) {
    if (Index < 0 || Index >= PanelCount()) return;
    // The host goes with its panel; the control inside goes back to no parent.
    if (QLabel* host = FPanels[size_t(Index)]->FHost) {
        if (QWidget* inside = FPanels[size_t(Index)]->FInsideControl) inside->setParent(nullptr);
        delete host;
    }
    FPanels.erase(FPanels.begin() + Index);
    UpdatePanels();
    update();
}

QRect TXStatusBar::PanelRect(int Index) const {
    int left = FBorderWidth;
    for (int i = 0; i < Index; ++i)
        left += FPanels[size_t(i)]->FWidth;
    const int end = width() - FBorderWidth;
    const int right = Index == PanelCount() - 1 ? end : qMin(end, left + FPanels[size_t(Index)]->FWidth);
    const QRect r(QPoint(left, 2 + FBorderWidth), QPoint(right - 1, height() - 1 - FBorderWidth));
    if (FBiDiMode != bdRightToLeft && FBiDiMode != bdRightToLeftNoAlign) return r;
    // Mirrored: the first panel at the right edge.
    return QRect(width() - 1 - r.right(), r.top(), r.width(), r.height());
}

QRect TXStatusBar::PanelDrawRect(int Index) const {
    return PanelRect(Index).adjusted(1, 1, -3, -1);
}

void TXStatusBar::UpdatePanels(TXStatusPanel* Item) {
    for (int i = 0; i < PanelCount(); ++i) {
        TXStatusPanel* panel = FPanels[size_t(i)].get();
        if ((Item && panel != Item) || !panel->FHost) continue;
        panel->FHost->setText(panel->FText.isEmpty() ? QString() : u' ' + panel->FText);
        panel->FHost->setGeometry(PanelRect(i).adjusted(1, 1, -1, -1));
        if (panel->FInsideControl) panel->FInsideControl->update();
    }
}

void TXStatusBar::resizeEvent(QResizeEvent* Event) {
    TXPCustomControl::resizeEvent(Event);
    UpdatePanels();
    if (OnResize) OnResize();
}

void TXStatusBar::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const TXPVisualStyle look = GetCurrentVisualStyle();
    canvas.fillRect(rect(), XPQColor(XPColors.BtnFaceColor));
    if (FSimplePanel) {
        DrawSmoothText(canvas, {3, 2, width(), height()}, FSimpleText, font(), clBtnText, taLeftJustify, tlCenter,
                       SmoothDraw() ? stSmooth : 0, epEndEllipsis);
        return;
    }
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect r = PanelRect(i).adjusted(0, 0, -2, 0);
        const TStatusPanelBevel bevel = FPanels[size_t(i)]->FBevel;
        if (bevel == pbNone) {
        } else if (look == vsClassic) {
            qDrawShadePanel(&canvas, r, ClassicLookStyle()->standardPalette(), bevel == pbLowered, 1);
        } else {
            canvas.setPen(XPQColor(XPColors.BtnShadowColor));
            canvas.drawLine(r.topRight(), r.bottomRight());
        }
        if (FPanels[size_t(i)]->FHost) continue;
        if (FPanels[size_t(i)]->FStyle == psOwnerDraw) {
            if (OnDrawPanel) {
                canvas.save();
                canvas.setClipRect(PanelDrawRect(i));
                OnDrawPanel(canvas, i, PanelDrawRect(i));
                canvas.restore();
            }
            continue;
        }
        DrawSmoothText(canvas, {r.left() + 3, r.top(), r.right(), r.bottom() + 1}, FPanels[size_t(i)]->FText,
                       font(), clBtnText, FPanels[size_t(i)]->ShownAlignment(), tlCenter, SmoothDraw() ? stSmooth : 0,
                       epEndEllipsis);
    }
    if (FSizeGrip) {
        // Three diagonal pairs of lines in the bottom-right corner.
        const int w = width(), h = height();
        for (int k = 0; k < 3; ++k) {
            const int d = 4 + 4 * k;
            canvas.setPen(XPQColor(XPColors.BtnShadowColor));
            canvas.drawLine(w - d, h - 2, w - 2, h - d);
            canvas.setPen(Qt::white);
            canvas.drawLine(w - d + 1, h - 2, w - 2, h - d + 1);
        }
    }
}
