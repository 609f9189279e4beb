// On/off states on instrument panels: LED check boxes and radio buttons with a caption,
// a radio group that builds one LED button per item line, and the store of LED glyphs that
// list boxes and LED panels share.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QStringList>
#include <QWidget>

#include "platform/WinTypes.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/util/RT_Colors.h"

enum TLEDClickAction : int { lcaNone, lcaToggle, lcaRadioButton };

// Two glyphs side by side, unchecked left and checked right, premultiplied, at the integer
// device scale of DevicePixelRatio (the image's device-pixel ratio). Owned by the store.
const QImage& GetInstrumentCheckBitmap(TInstrumentCheckStyle ACheckStyle, TInstrumentPanelStyle APanelStyle,
                                       qreal DevicePixelRatio = 1);
// Width (one glyph) and height in logical pixels.
QSize InstrumentCheckGlyphSize(TInstrumentCheckStyle ACheckStyle);

class TCustomInstrumentCheckBox : public QWidget,
                                  public TNonRefCountedObject<IMotionBlurredPaint, IDependsOnPanelStyle> {
public:
    explicit TCustomInstrumentCheckBox(QWidget* Parent = nullptr);

    bool Checked() const { return FChecked; }
    // Ignored while a change is in progress; a change fires OnClick.
    void SetChecked(bool Value);
    TInstrumentCheckStyle GlyphStyle() const { return FGlyphStyle; }
    void SetGlyphStyle(TInstrumentCheckStyle Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    QString text() const { return FCaption; }
    void setText(const QString& Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    bool ReadOnly = false;
    bool Loading = false;
    std::function<void()> OnClick;

    virtual void Click();
    void UpdateFromPanelStyle(TInstrumentPanelStyle) override { update(); }
    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;

    // The change step as a caller outside the class (a script) asks for it.
    void CallChanged() { Changed(); }

protected:
    virtual void Changed() {}
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void DrawCheck(QPainter& Canvas, const TRect& R, TInstrumentPanelStyle Style, bool Glyph, bool Text);

private:
    bool FChecked = false;
    bool FChanging = false;
    TInstrumentCheckStyle FGlyphStyle = icsRed;
    TAlignment FAlignment = taRightJustify;
    QString FCaption;
    TColor FFontColor = clWhite;
};

class TInstrumentCheckBox : public TCustomInstrumentCheckBox {
public:
    using TCustomInstrumentCheckBox::TCustomInstrumentCheckBox;
};

class TCustomInstrumentRadioButton : public TCustomInstrumentCheckBox {
public:
    explicit TCustomInstrumentRadioButton(QWidget* Parent = nullptr);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    void Click() override;
    virtual void TurnSiblingsOff();

protected:
    void Changed() override;

private:
    int FGroupIndex = 0;
};

class TInstrumentRadioButton : public TCustomInstrumentRadioButton {
public:
    using TCustomInstrumentRadioButton::TCustomInstrumentRadioButton;
};

class TCustomInstrumentRadioGroup;

class TInstrumentGroupButton
    : public TInterfacedExtends<TCustomInstrumentRadioButton, IDependsOnDisplayStyle> {
public:
    explicit TInstrumentGroupButton(TCustomInstrumentRadioGroup* AGroup);
    ~TInstrumentGroupButton() override;
    void Click() override;
    void TurnSiblingsOff() override;
    void UpdateFromDisplayStyle(TDisplayStyle AStyle) override;

private:
    TCustomInstrumentRadioGroup* FGroup;
};

class TCustomInstrumentRadioGroup : public TCustomInstrumentPanel {
public:
    explicit TCustomInstrumentRadioGroup(QWidget* Parent = nullptr);
    ~TCustomInstrumentRadioGroup() override;

    QStringList Items() const { return FItems; }
    void SetItems(const QStringList& Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    TInstrumentCheckStyle GlyphStyle() const { return FGlyphStyle; }
    void SetGlyphStyle(TInstrumentCheckStyle Value);
    bool Background() const { return FBackground; }
    void SetBackground(bool Value);
    TLEDClickAction LEDClickAction = lcaRadioButton;
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TInstrumentGroupButton* Button(int Index) const { return FButtons.at(static_cast<size_t>(Index)); }
    // After the group was read with Loading set: the buttons for its items, the stored
    // ItemIndex brought into their range and checked.
    void Loaded();
    std::function<void()> OnClick;
    // Fired when a button click changed the selection.
    std::function<void()> OnChanged;

    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    friend class TInstrumentGroupButton;
    void ButtonClick(TInstrumentGroupButton* Button);
    void BuildButtons();
    void ArrangeButtons();

    QStringList FItems;
    std::vector<TInstrumentGroupButton*> FButtons; // children, owned by the group as their parent
    int FItemIndex = -1;
    TInstrumentCheckStyle FGlyphStyle = icsRed;
    bool FBackground = true;
    bool FUpdating = false;
    bool FDestroying = false;
};

class TInstrumentRadioGroup : public TCustomInstrumentRadioGroup {
public:
    using TCustomInstrumentRadioGroup::TCustomInstrumentRadioGroup;
};
