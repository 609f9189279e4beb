// The processor memory editor: the memories (or memory-mapped peripherals) a processor
// sees, layer by layer (the architecture, the device memories placed in it, the
// application memories placed in those), shown as the painter's memory map and as a
// sortable list of the current layer's memories on the selected bus. The base form holds
// the three lists and every editing command; its variants bind it to a processor
// component or to an embedded project. The entry dialogs edit one memory or peripheral;
// the legend explains the colours.
#pragma once

#include <array>
#include <memory>

#include <QFrame>
#include <QWidget>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/EmbeddedMemoryPainter.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class TXPTabSet;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TProcessorMemoryForm;

// The white drawing area of the memory map.
class TMemoryPaintBox : public QWidget {
public:
    explicit TMemoryPaintBox(TProcessorMemoryForm& Form, QWidget* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    TProcessorMemoryForm& FForm;
};

class TProcessorMemoryForm : public QWidget, public TNonRefCountedObject<IPaintTarget> {
public:
    // Kind: 3 memories, 6 peripherals.
    TProcessorMemoryForm(QWidget* Owner, TMemoryLayers Editable, TMemoryLayers Shown, uint8_t Kind);
    ~TProcessorMemoryForm() override;

    virtual void AddMemory();
    virtual void EditMemory();
    virtual void DeleteMemory();
    virtual void DeleteAllOnLayer();
    virtual void CopyToClipboard();
    virtual void PasteFromClipboard();
    // The hidden one of the physical and logical lists, when exactly one of them is shown.
    virtual TEmbeddedMemories* GetPairedMemories();
    virtual void LoadConfiguration();
    virtual void SaveConfiguration();
    virtual bool Import() { return false; }
    virtual void LoadLayer(TMemoryLayer Layer) = 0;
    virtual void SetLayerDefault(TMemoryLayer Layer) = 0;
    virtual bool Validate(QString& Message);
    virtual void SetProcessor(const QString& Name);

    void SetToDefault();
    // Import(), or a warning saying why it took nothing (FImportFailure when set).
    bool ImportWithMessage();
    // 0: the application layer editable; 1: the device and application layers.
    void SetEditablePreset(int Index);
    void FillTabs();
    QString GetSelectedBus() const;
    TEmbeddedMemories& GetCurrentList();
    TEmbeddedMemories& List(TMemoryLayer Layer) { return *FLists[size_t(Layer)]; }
    // Rebuilds the map for the selected bus and refills the list, selecting Memory.
    void FullRefresh(const TEmbeddedMemoryPtr& Memory = nullptr);
    void FillList();
    // The target takes the source's memories converted to its own kind; true when the
    // source had any.
    static bool CopyLayerList(TEmbeddedMemories& Target, const TEmbeddedMemories& Source);
    // A clipboard text that a paste would take.
    bool IsAcceptableClipboardText(const QString& Text);
    void ShowLegend(const QPoint& At);
    void LayOutCaptions();

    TEmbeddedMemoryPainter* Painter() const { return FPainter.get(); }
    uint8_t Kind() const { return FKind; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TMemoryLayers ShownLayers() const { return FShown; }
    TMemoryLayers EditableLayers() const { return FEditable; }

    // IPaintTarget
    QPainter* GetCanvas() override { return FCanvas; }
    int32_t GetWidth() override;
    void SetWidth(int32_t Value) override;
    int32_t GetHeight() override;
    void SetHeight(int32_t Value) override;
    int32_t GetViewHeight() override;

    // The map's mouse and menu events, from the paint box.
    void PaintBoxPaint(QPainter& Canvas);
    void PaintBoxMouseDown(const QPoint& At);
    void PaintBoxDoubleClick(const QPoint& At);
    void PopupFromMap(const QPoint& At, const QPoint& Global);
    void PopupFromList(const QPoint& At, const QPoint& Global);

    TXPTabSet* TabSet_Buses;
    QFrame* Panel_Map;
    std::array<QLabel*, 3> Label_Columns;
    QScrollArea* ScrollBox_Map;
    TMemoryPaintBox* PaintBox_Map;
    QSplitter* Splitter;
    QTreeWidget* ListView_Memories;
    QFrame* Panel_GeneratedFiles;
    QCheckBox* CheckBox_Asm;
    QCheckBox* CheckBox_H;
    QMenu* PopupMenu;
    QAction* Action_ShowLegend;
    QAction* Action_Add;
    QAction* Action_Edit;
    QAction* Action_Delete;
    QAction* Action_DeleteAll;
    QAction* Action_Copy;
    QAction* Action_Paste;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // The entry dialog of the form's kind for Memory (nil: a new one); true on OK.
    bool RunEntryDialog(TEmbeddedMemory* Memory, TEmbeddedMemory& Into);
    void RecreatePainter();
    void PreparePopup(bool FromMap, const TEmbeddedMemoryPtr& Under);

    std::array<InterfacePtr<TEmbeddedMemories>, 3> FLists;
    std::unique_ptr<TEmbeddedMemoryPainter> FPainter;
    std::unique_ptr<TEmbMemoryWorkingSet> FWorkingSet;
    TMemoryLayers FShown;
    TMemoryLayers FEditable;
    QPoint FMouse{-1, -1};
    uint8_t FKind;
    bool FModified = false;
    // While the bus tabs are filled: their selection is not yet a change of the user.
    bool FFillingTabs = false;
    QString FProcessorName;
    QPainter* FCanvas = nullptr;
    std::unique_ptr<QWidget> FLegend;
    // Why the last Import() took nothing: the document, the core and what it lacks.
    QString FImportFailure;
};

// One memory or peripheral of a layer.
class TProcessorEntryForm : public TServerDialog {
public:
    TProcessorEntryForm(QWidget* Owner, TEmbeddedMemories& List, TEmbeddedMemory* Memory, TMemoryLayer Layer);
    virtual void LoadFromMemory() = 0;
    // Into Memory, or into the edited memory when Memory is nil.
    virtual void StoreToMemory(TEmbeddedMemory* Memory = nullptr) = 0;
    // The checks of OK; false with an error box keeps the dialog open.
    virtual bool CheckValues() = 0;
    void Button_OKClick();

    QLineEdit* Edit_Name;
    QLineEdit* Edit_Address;
    QLineEdit* Edit_Size;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    TEmbeddedMemories& FList;
    TEmbeddedMemory* FMemory;
    TMemoryLayer FLayer;
};

class TProcessorMemoryEntryForm : public TProcessorEntryForm {
public:
    TProcessorMemoryEntryForm(QWidget* Owner, TEmbeddedMemories& List, TEmbeddedMemory* Memory,
                              TMemoryLayer Layer);
    void LoadFromMemory() override;
    void StoreToMemory(TEmbeddedMemory* Memory = nullptr) override;
    bool CheckValues() override;

    QLabel* Label_Header;
    QComboBox* ComboBox_Type;
    QComboBox* ComboBox_Speed;

private:
    int FTypeList; // 1 device memories, 2 application memories
};

class TProcessorPeripheralEntryForm : public TProcessorEntryForm {
public:
    TProcessorPeripheralEntryForm(QWidget* Owner, TEmbeddedMemories& List, TEmbeddedMemory* Memory,
                                  TMemoryLayer Layer);
    void LoadFromMemory() override;
    void StoreToMemory(TEmbeddedMemory* Memory = nullptr) override;
    bool CheckValues() override;

    QLineEdit* Edit_Interrupts;
    QComboBox* ComboBox_Type;
};

// The colours of the memory map; a click anywhere on it closes it.
class TEmbMemoryLegendForm : public QFrame {
public:
    explicit TEmbMemoryLegendForm(QWidget* Owner);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
};

} // namespace atlasdesk
