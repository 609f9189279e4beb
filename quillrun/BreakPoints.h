// The process's breakpoints and watches. Breakpoints are kept per module (the script
// file's name, looked up ignoring case), at most one per line; every change is broadcast
// (TBreakpointNotification) and stored in the options of the project that owns the module,
// section "QuillrunBreakpoints", as ModuleName<n>, Line<n>, Condition<n>, Enabled<n> for
// n = 1.. without gaps over all its modules. Breakpoints of free documents are never
// stored. A project's breakpoints are read when it loads and dropped when it closes; what
// is dropped on close stays stored, so it comes back with the project.
//
// Watches follow the focused project: section "Watches", one entry per watch named by its
// number. Without a focused project the watch operations change nothing and fail.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "quillrun/NotificationForwarder.h"
#include "rtl/idl/RT_Quillrun.h"

namespace quillrun {

class TBreakPoint : public TInterfacedObject<IBreakPointExImpl> {
public:
    TBreakPoint(const QString& AModuleName, int32_t ALine, const QString& ACondition, bool AEnabled)
        : FModuleName(AModuleName)
        , FLine(ALine)
        , FCondition(ACondition)
        , FEnabled(AEnabled) {}
    QString GetFileName() override { return FModuleName; }
    int32_t GetLine() override { return FLine; }
    QString GetCondition() override { return FCondition; }
    bool GetEnabled() override { return FEnabled; }
    void SetLine(int32_t Line) override { FLine = Line; }
    void SetCondition(const QString& Condition) override { FCondition = Condition; }
    void SetEnabled(bool Enabled) override { FEnabled = Enabled; }
    void SetFileName(const QString& FileName) override { FModuleName = FileName; }

private:
    QString FModuleName;
    int32_t FLine;
    QString FCondition;
    bool FEnabled;
};

// One module's breakpoints in the order they were set.
class TBreakPointList : public TInterfacedObject<IBreakPointListImpl> {
public:
    int32_t GetCount() override { return int32_t(Items.size()); }
    InterfacePtr<IInterface> GetItem(int32_t Index) override;
    TBreakPoint* Find(int32_t Line) const;

    std::vector<InterfacePtr<TBreakPoint>> Items;
};

class TBreakPoints : public TInterfacedObject<IBreakPointsImpl> {
public:
    // Hears the client's notifications until Detach or destruction.
    TBreakPoints();
    void Detach() { FHandler.Unregister(); }

    void AddBreakPoint(const QString& ModuleName, int32_t Line, const QString& Condition,
                       bool Enabled) override;
    LongBool IsBreakPointEnabled(const QString& ModuleName, int32_t Line) override;
    void RemoveBreakPoint(const QString& ModuleName, int32_t Line) override;
    void SetBreakPointProperties(const QString& ModuleName, int32_t Line, const QString& Condition,
                                 bool Enabled) override;
    void ShiftBreakPoints(const QString& ModuleName, int32_t Line, bool Insert) override;
    InterfacePtr<IBreakPointList> GetFileBreakPoints(const QString& ModuleName) override;
    void HandleNotification(const InterfacePtr<INotification>& ANotification);

    // Reads the project's stored breakpoints (announced, not stored again).
    void LoadProjectBreakPoints(const InterfacePtr<IProject>& Project);
    void SaveProjectBreakPoints(const InterfacePtr<IProject>& Project);

private:
    TBreakPointList* FindList(const QString& ModuleName) const;
    // Broadcasts the change; unless loading or closing, stores the owning project's list.
    void Announce(int32_t Code, TBreakPoint* BreakPoint);
    // Removes the module's breakpoints, last first, each announced but not stored.
    void DropModule(const QString& ModuleName);
    void Renamed(const QString& OldName, const QString& NewName);

    // Lists by module name in order of first use; names compared ignoring case.
    std::vector<std::pair<QString, InterfacePtr<TBreakPointList>>> FModules;
    bool FLoading = false;
    bool FClosing = false;
    TNotificationForwarder FHandler{[this](const auto& n) { HandleNotification(n); }};
};

class TWatches : public TInterfacedObject<IWatchesImpl> {
public:
    TWatches();
    void Detach() { FHandler.Unregister(); }

    int32_t AddWatch(const QString& Expression) override;
    void ChangeWatch(int32_t Number, const QString& Expression) override;
    void RemoveWatch(int32_t Number) override;
    void HandleNotification(const InterfacePtr<INotification>& ANotification);

    // The watches now (number, expression), in order.
    const std::vector<std::pair<int32_t, QString>>& Items() const { return FItems; }
    // Drops the watches (each announced) and reads those of the focused project.
    void ReloadFocusedProject();

private:
    int32_t NextFreeNumber();

    std::vector<std::pair<int32_t, QString>> FItems;
    TNotificationForwarder FHandler{[this](const auto& n) { HandleNotification(n); }};
};

// The process-wide start of the watch-number count; tests begin a fresh sequence.
void ResetWatchNumbers();

} // namespace quillrun
