// A status bar whose panels can hold any control: the control sits in a host panel that
// follows its status panel when the bar is resized or a panel's width or text changes.
#pragma once

#include <memory>
#include <vector>

#include <QPointer>

#include "rtl/controls/base/XPControls.h"
#include "rtl/util/RT_Colors.h"

class QLabel;

class TXStatusBar;

enum TStatusPanelBevel : int { pbNone, pbLowered, pbRaised };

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
    QWidget* InsideControl() const { return FInsideControl; }
    // The control moves into the panel's host and fills it; a destroyed control is
    // forgotten, the empty host stays.
    void SetInsideControl(QWidget* Value);
    // The host, made on the first inside control.
    QLabel* Host() const { return FHost; }

private:
    friend class TXStatusBar;
    explicit TXStatusPanel(TXStatusBar* Bar)
        : FBar(Bar) {}
    TXStatusBar* FBar;
    QString FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
    QPointer<QWidget> FInsideControl;
    QLabel* FHost = nullptr; // a child of the bar
};

class TXStatusBar : public TXPCustomControl {
public:
    explicit TXStatusBar(QWidget* Parent = nullptr);
    ~TXStatusBar() override;

    TXStatusPanel* AddPanel(int Width = 50, const QString& Text = QString());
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
    // Places the host of one panel, or of every panel with nullptr.
    void UpdatePanels(TXStatusPanel* Item = nullptr);

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    std::vector<std::unique_ptr<TXStatusPanel>> FPanels;
    bool FSimplePanel = false;
    QString FSimpleText;
    bool FSizeGrip = true;
};
