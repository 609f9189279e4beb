// The themed group box (a frame with a caption in the library's looks) and the radio
// group, which makes one themed radio button per line of its Items and arranges them in
// 1 to 16 columns, filled column by column.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/StringList.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/base/XPControls.h"

class QShortcut;

// The caption colour of the own XP look.
constexpr TColor CXPGroupCaptionColor = 0x00D54600;

class TXPCustomGroupBox : public TXPCustomControl {
public:
    explicit TXPCustomGroupBox(QWidget* Parent = nullptr);

    QString Caption() const { return FCaption; }
    // "&" marks the mnemonic, which focuses the first child in tab order.
    void SetCaption(const QString& Value);
    // Children sit inside: the height of "0" off the top, then 1 pixel (2 with Ctl3D) all round.
    QRect ClientRect() const;
    bool Ctl3D = true;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void UpdateMargins();

private:
    void PaintClassic(class QPainter& Canvas);
    void PaintXP(class QPainter& Canvas);
    void PaintThemed(class QPainter& Canvas);
    QRect CaptionRect() const;
    void FocusFirstChild();

    QString FCaption;
    QShortcut* FMnemonic = nullptr;
};

class TXPGroupBox : public TXPCustomGroupBox {
public:
    using TXPCustomGroupBox::TXPCustomGroupBox;
};

class TXPCustomRadioGroup;

class TXPGroupButton : public TXPRadioButton {
public:
    explicit TXPGroupButton(TXPCustomRadioGroup* Group);

protected:
    // The group sees the keys typed on its buttons too.
    void keyPressEvent(QKeyEvent* Event) override;
};

// The place of button Index of Count buttons in Columns columns of a group of Width x
// Height whose font is TextHeight high.
QRect RadioButtonBounds(int Index, int Count, int Columns, int Width, int Height, int TextHeight);

class TXPCustomRadioGroup : public TXPCustomGroupBox {
public:
    explicit TXPCustomRadioGroup(QWidget* Parent = nullptr);
    ~TXPCustomRadioGroup() override;

    // Changes to the strings rebuild the buttons; a shorter list pulls ItemIndex back.
    TStringList& Items() { return FItems; }
    void SetItems(const QStringList& Value);
    int ItemIndex() const { return FItemIndex; }
    // Clamped to -1..buttons - 1; a change checks the new button, which raises OnClick.
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    // Clamped to 1..16.
    void SetColumns(int Value);
    int ButtonCount() const { return int(FButtons.size()); }
    TXPGroupButton* Buttons(int Index) const;

    // Reading stored state: between BeginRead and EndRead, Items and ItemIndex are stored
    // without effect; EndRead makes the buttons and keeps a stored index within the items.
    void BeginRead() { FReading = true; }
    void EndRead();

    std::function<void()> OnClick;
    std::function<void()> OnChange;
    std::function<void(QKeyEvent*)> OnKeyPress;

    void AppearanceChanged() override;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    friend class TXPGroupButton;
    void SetButtonCount(int Count);
    void ArrangeButtons();
    void UpdateButtons();
    void ButtonClick(TXPGroupButton* Sender);
    void ItemsChange();

    std::vector<TXPGroupButton*> FButtons; // children of the group
    TStringList FItems;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FReading = false;
    bool FUpdating = false;
};

class TXPRadioGroup : public TXPCustomRadioGroup {
public:
    using TXPCustomRadioGroup::TXPCustomRadioGroup;
};
