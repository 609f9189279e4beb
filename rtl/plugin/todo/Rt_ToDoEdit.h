// One task of the user's to-do list and its one-line text form, in which items are kept
// in project files and exchanged with documents: "Name=<escaped text>" followed by the
// fields that differ from their defaults as "|Field=Value" pairs.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class TXPHistoryEdit;

class TToDoItem {
public:
    static constexpr uint8_t cDefaultPriority = 2;

    // Empty texts, priority "Normal", open, a new identifier.
    TToDoItem();

    QString GetName() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    QString GetDocument() const { return FDocument; }
    void SetDocument(const QString& Value) { FDocument = Value; }
    QString GetCategory() const { return FCategory; }
    void SetCategory(const QString& Value) { FCategory = Value; }
    QString GetOwner() const { return FOwner; }
    void SetOwner(const QString& Value) { FOwner = Value; }
    uint8_t GetPriority() const { return FPriority; } // 0 "Lowest" .. 4 "Highest"
    void SetPriority(uint8_t Value) { FPriority = Value; }
    uint8_t GetState() const { return FState; } // 0 open, 1 done
    void SetState(uint8_t Value) { FState = Value; }
    QString GetUID() const { return FUID; }
    void SetUID(const QString& Value) { FUID = Value; }

    // Resets every field (with a new identifier), then reads the pairs present.
    void LoadFromText(const QString& Text);
    QString ToText() const;
    // Runs the edit dialog; true when the user confirmed (the item changed then only).
    bool Edit();

    // "~" becomes "~~", CR LF "~1", "|" "~2"; unescaping drops "~" with an unknown
    // follower and keeps a "~" at the very end.
    static QString EscapeName(const QString& Name);
    static QString UnescapeName(const QString& Text);
    // From the workspace; a fresh identifier of our own while no workspace is loaded.
    static QString NewUID();

private:
    QString FName;
    QString FDocument;
    QString FCategory;
    QString FOwner;
    uint8_t FPriority = cDefaultPriority;
    uint8_t FState = 0;
    QString FUID;
};

// The dialog that edits one item.
class TEditToDoItemForm : public TServerDialog {
public:
    explicit TEditToDoItemForm(QWidget* Owner = nullptr);
    // Fills the controls from the item.
    void LoadItem(const TToDoItem& Item);
    // Writes the controls back into the item and keeps the word-wrap choice.
    void StoreItem(TToDoItem& Item) const;
    // The memo wraps its lines when the check box is ticked.
    void ApplyWordWrap();

    QPlainTextEdit* Memo;
    QComboBox* cbPriority;
    TXPHistoryEdit* cbOwner;
    TXPHistoryEdit* cbCategory;
    QCheckBox* cbxDone;
    QCheckBox* chkWordWrap;
    TXPBitBtn* Button_OK;
    TXPBitBtn* Button_Cancel;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

std::unique_ptr<TToDoItem> CreateToDoItemFromText(const QString& Text);

// The module-wide word-wrap choice of the edit dialog; false at start.
bool ToDoWordWrap();
void SetToDoWordWrap(bool Value);

// The to-do interface of the document at Path: an open one, or (OpenIfNeeded) one opened
// as the kind the client derives from the path; with OpenIfNeeded the document is shown.
InterfacePtr<IToDoDocument> GetOrOpenServerDocument(const QString& Path, bool OpenIfNeeded);
