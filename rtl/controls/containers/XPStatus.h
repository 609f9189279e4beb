// A status bar whose panels can hold any control: the control sits in a host panel that
// follows its status panel when the bar is resized or a panel's width or text changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>

#include "rtl/controls/base/XPControls.h"
#include "rtl/util/RT_Colors.h"

class QLabel;

class TXStatusBar;

enum TStatusPanelBevel : int { pbNone, pbLowered, pbRaised };
// psOwnerDraw: the bar's OnDrawPanel paints the panel instead of its text.
enum TStatusPanelStyle : int { psText, psOwnerDraw };
// Right to left: the panels stand from the bar's right edge (bdRightToLeft and
// bdRightToLeftNoAlign), and bdRightToLeft mirrors a panel's left and right alignment.
enum TBiDiMode : int { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

class TXStatusPanel {
public:
    QString Text() const { return FText; }
    void SetText(const QString& Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel Value);
    TStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TStatusPanelStyle Value);
    // The panel's own BiDiMode, used unless ParentBiDiMode (the default) takes the bar's;
    // setting it turns ParentBiDiMode off.
    TBiDiMode BiDiMode() const;
    void SetBiDiMode(TBiDiMode Value);
    bool ParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    // The alignment the panel's text takes in its bidirectional mode.
    TAlignment ShownAlignment() const;
    QWidget* InsideControl() const { return FInsideControl; }
    // The control moves into the panel's host and fills it; a destroyed control is
    // forgotten, the empty host stays.
    void SetInsideControl(QWidget* Value);
    // The host, made on the first inside control.
    QLabel* Host() const { return FHost; }
    // The host, made now when the panel has none; it shows the panel's text in place of the
    // bar's drawing.
    QLabel* MakeHost();

private:
    friend class TXStatusBar;
    explicit TXStatusPanel(TXStatusBar* Bar)
        : FBar(Bar) {}
    TXStatusBar* FBar;
    QString FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    TStatusPanelStyle FStyle = psText;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
    QPointer<QWidget> FInsideControl;
    QLabel* FHost = nullptr; // a child of the bar
};

class TXStatusBar : public TXPCustomControl {
public:
    explicit TXStatusBar(QWidget* Parent = nullptr);
    ~TXStatusBar() override;

    // Asks OnCreatePanelClass first: a hook that raises makes no panel.
    TXStatusPanel* AddPanel(int Width = 50, const QString& Text = QString());
    // Runs before each panel is made. The panels here are all TXStatusPanel, so the hook can
    // only confirm that class or refuse the panel by raising.
    std::function<void()> OnCreatePanelClass;
    void DeletePanel(int Index);
    int PanelCount() const { return int(FPanels.size()); }
    TXStatusPanel* Panels(int Index) const { return FPanels[size_t(Index)].get(); }
    // Panels stand left to right at their widths; the last one takes what is left.
    QRect PanelRect(int Index) const;
    bool Designing = false;
    // With SimplePanel the bar shows SimpleText across its width instead of its panels.
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    QString SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString& Value);
    // The grip drawn in the bottom-right corner.
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);
    // With AutoHint the bar shows the long part (after "|") of the hint of the control under
    // the mouse in its window: as its simple text, else as its first panel's text. With an
    // OnHint handler the handler runs instead.
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool Value);
    QString ShownHint() const { return FHint; }
    // Shows ShownHint as AutoHint does without an OnHint handler.
    void DisplayHint();
    std::function<void()> OnHint;
    // With UseSystemFont the bar takes the desktop's font; a font set on the bar turns it off.
    bool UseSystemFont() const { return FUseSystemFont; }
    void SetUseSystemFont(bool Value);
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    // The panels stand this far in from the bar's edges.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    std::function<void()> OnResize;
    // Places the host of one panel, or of every panel with nullptr.
    void UpdatePanels(TXStatusPanel* Item = nullptr);
    // The area an owner-drawn panel gets to paint: its panel inside the bevel.
    QRect PanelDrawRect(int Index) const;
    // Paints each psOwnerDraw panel (by its index) while the bar paints; without a handler
    // such a panel stays empty.
    std::function<void(QPainter& Canvas, int Index, const QRect& Rect)> OnDrawPanel;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowHint(const QString& Hint);
    std::vector<std::unique_ptr<TXStatusPanel>> FPanels;
    bool FSimplePanel = false;
    QString FSimpleText;
    bool FSizeGrip = true;
    bool FAutoHint = false;
    QString FHint;
    bool FUseSystemFont = true;
    bool FSettingSystemFont = false;
    int FBorderWidth = 0;
    TBiDiMode FBiDiMode = bdLeftToRight;
};
