// Edits with a button at their right (Ctrl+Enter clicks it), the folder and file-name
// edits built on them, and the history edit whose list of earlier entries is kept in the
// registry.
#pragma once

#include <cstdint>
#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QStringList>

#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPEdits.h"

class TXPCustomButtonEdit;

// The glyphs of the button kinds: an image of two halves of equal width, the enabled one
// at the left and the disabled one at the right. The combo glyph follows the look.
const QImage& GetComboButtonGlyph();
const QImage& GetEllipsisGlyph();
const QImage& GetDirectoryGlyph();
const QImage& GetFileNameGlyph();

enum TEditGlyphKind : int { egkComboXP, egkComboStd, egkEllipsis, egkDirectory, egkFileName };
// The library's own glyph of a kind, whatever the source below answers.
const QImage& LibraryEditGlyph(TEditGlyphKind Kind);
// Asked first by the glyph routines above (so by the edits when they paint): an image to
// use instead of the library's, or nullptr. The scripting layer answers with the glyph
// bitmaps its scripts set; the image must live until the next call.
using TEditGlyphSource = std::function<const QImage*(TEditGlyphKind Kind)>;
void SetEditGlyphSource(TEditGlyphSource Source);

// The small button at an edit's right end; the edit paints it in its look.
class TXPEditButton : public QAbstractButton {
public:
    explicit TXPEditButton(TXPCustomButtonEdit* Edit);
    bool Hot() const { return FHot; }
    // 4 disabled, 3 down, 2 hot, else 1.
    int GetButtonThemeState() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    TXPCustomButtonEdit* FEdit;
    bool FHot = false;
};

class TXPCustomButtonEdit : public TXPEdit {
public:
    explicit TXPCustomButtonEdit(QWidget* Parent = nullptr);

    bool ShowButton() const { return FShowButton; }
    // False hides the button; the text then takes its place.
    void SetShowButton(bool Value);
    TXPEditButton* Button() const { return FButton; }
    // With OnButtonClick set only the event runs, with the button as Sender.
    std::function<void(QObject* Sender)> OnButtonClick;
    void ClickButton();
    // The edit's own action of its button, which runs when no OnButtonClick handler takes it.
    void RunButtonAction() { ButtonClick(); }

    QRect GetExcludeRect() const override;
    QRect GetEditorBounds() const override;
    void SetTransparent(bool Value) override;
    // Shown when asked and the edit is opaque; a transparent edit shows it only while it
    // has the focus or the mouse is over the edit or the button.
    bool GetButtonVisible(bool Show) const;
    void SetButtonVisibility();

    // The face in the current look, then the glyph.
    virtual void PaintButton(QPainter& Canvas, TXPEditButton& Button);
    // The glyph's enabled or disabled half, centred (one pixel down and right while the
    // classic button is held).
    virtual void PaintGlyph(QPainter& Canvas, const TXPEditButton& Button, const QRect& Rect);
    virtual const QImage& GetGlyph(const TXPEditButton& Button) const;

protected:
    virtual void ButtonClick() {}
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    // The separator left of the button, after the edit's frame.
    void PaintFrame(QPainter& Canvas, const TEditColors& Colors) override;

private:
    friend class TXPEditButton;
    void PlaceButton();
    TXPEditButton* FButton;
    bool FShowButton = true;
};

class TXPButtonEdit : public TXPCustomButtonEdit {
public:
    using TXPCustomButtonEdit::TXPCustomButtonEdit;
};

// The folder a directory edit's browser starts in: the last of the ";"-separated folders.
QString DirectoryEditStartFolder(const QString& Text);
// The text after choosing Folder: replaced, or appended after ";" with MultipleDirs.
QString DirectoryEditResult(const QString& Text, const QString& Folder, bool MultipleDirs);
// The folder a file dialog starts in: the text's folder, or InitialDir when it has none.
QString FileNameEditStartFolder(const QString& Text, const QString& InitialDir);

// The local files a drag carries: its URLs when every one is a local file, else none.
QStringList DraggedLocalFiles(const class QMimeData* Data);

// A button edit that takes files dropped on it when AcceptFiles is set: the drop only
// hands them to OnDropFiles, the text stays as it is. Other drops are the edit's own.
class TXPFileDropEdit : public TXPCustomButtonEdit {
public:
    explicit TXPFileDropEdit(QWidget* Parent = nullptr);

    bool AcceptFiles() const { return FAcceptFiles; }
    void SetAcceptFiles(bool Value) { FAcceptFiles = Value; }
    std::function<void(QObject* Sender, const QStringList& Files)> OnDropFiles;

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    bool TakesFiles(const QMimeData* Data) const;

    bool FAcceptFiles = false;
};

class TXPDirectoryEdit : public TXPFileDropEdit {
public:
    explicit TXPDirectoryEdit(QWidget* Parent = nullptr);
    QString DialogText;
    QString InitialDir;
    bool MultipleDirs = false;
    // Asks for a folder, starting in the given one; empty when cancelled. The default
    // shows the platform's folder dialog; tests answer it themselves.
    std::function<QString(const QString& Start)> BrowseFolder;

    const QImage& GetGlyph(const TXPEditButton& Button) const override;

protected:
    void ButtonClick() override;
};

// The file dialog's options, as bits of their ordinals.
enum TOpenOption : int {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
    ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
    ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
    ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
    ofForceShowHidden
};
inline constexpr uint32_t OpenOptionBit(TOpenOption Option) {
    return uint32_t{1} << Option;
}
inline constexpr uint32_t CDefOpenOptions = OpenOptionBit(ofHideReadOnly) | OpenOptionBit(ofPathMustExist) |
                                            OpenOptionBit(ofFileMustExist) | OpenOptionBit(ofEnableSizing);

class TXPFileNameEdit : public TXPFileDropEdit {
public:
    explicit TXPFileNameEdit(QWidget* Parent = nullptr);
    // The dialog asks before a save overwrites a file only with ofOverwritePrompt; with
    // ofAllowMultiSelect an open dialog takes several files, which the edit lists separated
    // by ";"; ofNoDereferenceLinks keeps a chosen link as it is. The others ask nothing of
    // this dialog.
    uint32_t Options = CDefOpenOptions;
    QString DefaultExt;
    QString Filter;
    // The filter the dialog starts with, counted from 1 (0: the first).
    int FilterIndex = 0;
    QString InitialDir;
    QString Title;
    bool UseSaveDialog = false;
    // Asks for a file, starting in the folder with the file name; empty when cancelled.
    std::function<QString(const QString& Folder, const QString& FileName)> BrowseFile;
    const QImage& GetGlyph(const TXPEditButton& Button) const override;

protected:
    void ButtonClick() override;
};

// The registry path under which every history edit keeps its list.
extern QString XPHistoryEditRegKey;

// The themed combo box in its drop-down style, remembering what the user typed.
class TXPHistoryEdit : public TXPComboBox {
public:
    explicit TXPHistoryEdit(QWidget* Parent = nullptr);
    ~TXPHistoryEdit() override;

    // "Key\Value" below XPHistoryEditRegKey; empty: the owner's class name and the edit's name.
    QString RegKey;
    // The owner form's class name the key takes when it is not the window's own (a script
    // form's class); empty: the window's.
    QString OwnerClassName;
    std::function<void()> OnEnterHit;

    // Moves the current text to the top of the list (no duplicates, empty text ignored).
    void HistoryChanged();
    void SaveHistory();
    // The current key, else the legacy one; neither gives an empty list.
    void LoadHistory();
    // Whether the current or the legacy key holds a list.
    bool HasStoredHistory() const;
    void EmptyHistory() { clear(); }
    // The form closed: OK adds the current text first; the list is saved either way.
    void FormClosed(int ModalResult);
    QStringList Items() const;
    QString CurrentKeyString() const;
    QString LegacyKeyString() const;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

// The files matching the ";"-separated masks (all files for none) in Folder, as upper-case
// full paths, sorted, each once.
QStringList FindFilesInFolder(const QString& Folder, const QString& Masks, bool Recursive);

// File attributes as a search offers them: read-only (not writable), hidden (a name that
// begins with "."), directory, and archive for every other file.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faNormal = 0x80;
constexpr int faAnyFile = 0x3F;

struct TSearchRec {
    QString Name;
    int Attr = 0;
    int64_t Size = 0;
};
// Called for each match with the folder searched (ending in "/"); clearing Continue ends
// the search of that folder.
using TFindFilesCallback =
    std::function<void(const QString& Folder, const TSearchRec& Entry, bool& Continue)>;
// The entries matching Mask (a folder and a name pattern with * and ?, "*.*" for every
// name; letter case does not matter) whose attributes share a bit with Attr (entries with
// none count as archive-only for the read-only, hidden, system, volume and archive bits),
// with Recursive also in every folder below (a folder reached twice through links is
// searched once). Returns the number of matches; 0 without a callback.
int FindFiles(const QString& Mask, int Attr, bool Recursive, const TFindFilesCallback& Callback);
// Strings holds the full path of every match afterwards.
void FindFilesToList(const QString& Mask, int Attr, bool Recursive, QStringList& Strings);
