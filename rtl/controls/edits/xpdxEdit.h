// The single-line cell editors of the tree lists and inspectors: a line edit whose typing,
// pasting, word moves, one-step undo and password display follow the grid's rules, and the
// same with an ellipsis button at its right edge.
#pragma once

#include <functional>
#include <utility>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>

#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/edits/XPEditTypes.h"

class QMenu;
class QPainter;
class QProxyStyle;

QString ApplyCharCase(const QString& Text, TEditCharCase CharCase);
// Typed or pasted text as the editor takes it: characters below 32 become spaces.
QString SanitizeInsertedText(const QString& Text);
// Caret targets of Ctrl+Left and Ctrl+Right; only the space separates words.
int WordLeftIndex(const QString& Text, int Caret);
int WordRightIndex(const QString& Text, int Caret);
// The range [first, second) that a double-click at Index selects.
std::pair<int, int> WordRangeAt(const QString& Text, int Index);

// What a cell shows for Value: PasswordChar repeated when one is set, so a password column
// never shows its values in the grid either.
QString CellDisplayText(const QString& Value, QChar PasswordChar);
// Draws a cell's value, with the cell rectangle deflated by 1 (2 with FrameCell).
void DrawXPDXCellText(QPainter& Canvas, const QRect& Cell, const QString& Value, QChar PasswordChar,
                      Qt::Alignment Alignment, const QColor& TextColor, bool FrameCell = false);

class TCustomXPDXEdit : public TXPCustomControlT<QLineEdit> {
public:
    explicit TCustomXPDXEdit(QWidget* Parent = nullptr);
    ~TCustomXPDXEdit() override;

    // With OEMConvert, the text as it survives the OEM code page (437).
    QString GetText() const;
    // Repaints and notifies only when the text really changes.
    void SetText(const QString& Value);
    void SetAnsiText(const QByteArray& Value);
    // In the system code page.
    QByteArray GetAnsiText() const;
    QString DisplayText() const;

    int GetSelStart() const;
    int GetSelLength() const;
    QString GetSelText() const;
    void SetSelStart(int Index);
    void SetSelLength(int Length);
    void SelectAll();
    int CaretIndex() const { return cursorPosition(); }
    // Moves the caret; with Extend the selection runs from its anchor to Index.
    void SetCaretPos(int Index, bool Extend);
    void SelectWordAt(int Index);

    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    virtual void Paste() { PasteFromClipboard(); }
    virtual void Clear();

    // One level of undo that toggles: a second Undo restores what the first replaced.
    void Undo();
    bool CanUndo() const { return FCanUndo && !isReadOnly(); }
    void ResetUndo();

    void InsertText(const QString& Value);
    void DeleteSelection();
    void DeleteForward(int Count);
    void DeleteBackward(int Count);

    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    int MaxLength() const { return FMaxLength; }
    // The current text is not cut.
    void SetMaxLength(int Value) { FMaxLength = Value; }
    TEditCharCase CharCase() const { return FCharCase; }
    void ChangeCharCase(TEditCharCase Value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    bool AutoSelect = true;
    // The text is held as the OEM code page (437) can hold it.
    bool OEMConvert = false;
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    int ChangeLock = 0; // while above 0 Change does nothing
    int KeyLock = 0;    // while above 0 key presses are not handled
    std::function<void()> OnChange;

    // The width that shows the whole text.
    virtual int GetAutoWidth() const;
    // The editor's own menu, bound to this editor, its items enabled for the current state.
    QMenu* CreateEditMenu(QWidget* Parent);

    void AppearanceChanged() override;

protected:
    virtual void Change();
    // By value: callers pass the undo text itself, which this replaces.
    void SetInternalText(QString Value);

    void keyPressEvent(QKeyEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void ApplyColors();
    // Writes the text and puts the caret at Caret with the selection collapsed.
    void StoreEdit(const QString& Value, int Caret);

    QChar FPasswordChar;
    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FHideSelection = true;
    bool FModified = false;
    bool FCanUndo = false;
    bool FUndoArmed = true;
    QString FUndoText;
    QProxyStyle* FPasswordStyle = nullptr; // owned through the Qt parent
};

class TXPDXEdit : public TCustomXPDXEdit {
public:
    using TCustomXPDXEdit::TCustomXPDXEdit;
};

class TXPDXCustomButtonEdit;

// The push button at the right edge of a button edit; its owner paints it.
class TXPDXEditButton : public QAbstractButton {
public:
    explicit TXPDXEditButton(TXPDXCustomButtonEdit* Editor);
    bool Hot() const { return FHot; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    TXPDXCustomButtonEdit* FEditor;
    bool FHot = false;
};

// The ellipsis glyph, 20 x 4: the enabled glyph left, the disabled one right; the colour
// of the bottom-left pixel is transparent.
const QImage& XPEllipsisGlyph();

class TXPDXCustomButtonEdit : public TCustomXPDXEdit {
public:
    explicit TXPDXCustomButtonEdit(QWidget* Parent = nullptr);

    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    TXPDXEditButton* Button() const { return FButton; }
    std::function<void()> OnButtonClick;

    // Clicks the button as if pressed.
    void CtrlEnterClick();
    virtual void PaintButton(QPainter& Canvas, TXPDXEditButton& Button);
    int GetAutoWidth() const override;

protected:
    // What the button does without an OnButtonClick.
    virtual void ButtonClick() {}
    virtual const QImage& GetGlyph() const { return XPEllipsisGlyph(); }
    void PaintGlyph(QPainter& Canvas, const TXPDXEditButton& Button, const QRect& Face);
    bool event(QEvent* Event) override;
    // The editor, then the separator left of the button.
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void UpdateButtonVisibility();

    bool FShowButton = true;
    TXPDXEditButton* FButton; // a child of the editor
};

class TXPDXButtonEdit : public TXPDXCustomButtonEdit {
public:
    using TXPDXCustomButtonEdit::TXPDXCustomButtonEdit;
};
