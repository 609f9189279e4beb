// A project's to-do list: items the user adds by hand, items open documents report about
// themselves (read again when the document changed since its last scan) and items of the
// FPGA-PCB synchronisation. The items that do not come from documents are kept in the
// project file's section "ToDoManager".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

class TToDoItem;
class TCustomIniFile;
class QTimer;

namespace atlasdesk {

class TProject;
class TSourceDocument;

// What the to-do panel's list shows; the manager refreshes it after a read.
class TToDoListFrame {
public:
    virtual ~TToDoListFrame() = default;
    virtual void RefreshList() = 0;
    // The manager (and its project) goes; the frame must not reach it any more.
    virtual void ManagerDestroyed() {}
};

class TToDoManager {
public:
    explicit TToDoManager(TProject* AProject);
    ~TToDoManager();

    // The manager owns the item from then on.
    void AddItem(std::unique_ptr<TToDoItem> Item);
    int32_t GetCount() const { return int32_t(FItems.size()); }
    // Nil outside the list.
    TToDoItem* GetItem(int32_t Index) const;
    // Frees the item; false when it is not in the list.
    bool DeleteItem(TToDoItem* Item);
    void Clear();
    // The frame is not owned; nil unregisters it.
    void SetFrame(TToDoListFrame* Frame) { FFrame = Frame; }

    int32_t DocumentCount() const;
    TSourceDocument* GetDocument(int32_t Index) const;

    // Frees every item of the document (path ignoring case), keeping the order of the rest.
    void RemoveItemsOfDocument(const QString& Path);
    // The items of an open document that reports them, in place of those it had; false
    // when the document is not open or reports none.
    bool ReadDocument(TSourceDocument* Document);
    // Reads each open document that changed since its last scan (every one when forced);
    // the frame is refreshed when anything was read or when forced.
    void Refresh(bool Force);
    void UpdateFrame();

    // "ProjectToDo" 1, 2, ... with each item's text: items of no document, and items of the
    // FPGA-PCB synchronisation. The section is written whole.
    void SaveToIni(TCustomIniFile& Ini, const QString& Section) const;
    // Until the first missing key; an empty value is skipped.
    void LoadFromIni(const TCustomIniFile& Ini, const QString& Section);

private:
    TProject* FProject;
    std::vector<std::unique_ptr<TToDoItem>> FItems;
    TToDoListFrame* FFrame = nullptr;
};

// The workspace's idle pass: at most once a second, while the to-do panel is shown, every
// open project's list is refreshed without force.
class TToDoIdleRefresh : public QObject {
public:
    using TPanelShown = std::function<bool()>;
    explicit TToDoIdleRefresh(TPanelShown PanelShown, QObject* Parent = nullptr);
    // Called from the idle hook; returns whether a pass ran.
    bool Idle();
    void Start();
    static constexpr std::chrono::milliseconds cInterval{1000};

private:
    TPanelShown FPanelShown;
    QTimer* FTimer;
    std::chrono::steady_clock::time_point FLast{};
    bool FRan = false;
};

} // namespace atlasdesk
