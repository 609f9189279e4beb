// The memory views of a device as pages, one memory space editor each, with a context menu
// that shows and hides views, adds and deletes custom views and opens the current view's
// properties. The memory editor window and the processor panels hold one.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include <QString>
#include <QWidget>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

class QAction;
class QMenu;
class QTabWidget;
class TAbstractMemorySpaceOptions;
class TMemorySpaceOptionsManager;

namespace benchware {

class TMemorySpaceEditor;

class TMultiMemorySpaceEditors : public QWidget {
public:
    // StandardSettingsFolder: where the standard views' settings lie (empty: the default).
    TMultiMemorySpaceEditors(QWidget* Owner, bool ABreakpointsAllowed, const QString& AProjectPath,
                             const InterfacePtr<IKorvoDevice>& ADevice,
                             const QString& StandardSettingsFolder = QString());
    ~TMultiMemorySpaceEditors() override;

    TMemorySpaceEditor* GetCurrentEditor() const;
    // Reads the current page again; every other page reads again when it is shown next.
    void RefreshCurrent(bool WithHourglass, bool UpdateOffset);
    const std::vector<TMemorySpaceEditor*>& Editors() const { return FEditors; }

    void AddMemoryViewClick();
    // The custom view of that name: asks first; the view's page, check item and delete item go.
    void DeleteMemoryViewClick(const QString& Name);
    void MemoryViewPropertiesClick();
    void ToggleView(int32_t Index);
    void PageChange();

    QTabWidget* Pages_MemorySpaces = nullptr;
    QMenu* PopupMenu_MemorySpace = nullptr;
    QMenu* MenuItem_DeleteMemoryView = nullptr;
    std::vector<QAction*> VisibilityItems;

private:
    void AddPage(TAbstractMemorySpaceOptions& Options);
    void ViewRenamed(TMemorySpaceEditor& Editor, TAbstractMemorySpaceOptions& Options);
    int32_t IndexOf(TAbstractMemorySpaceOptions* Options) const;

    InterfacePtr<IKorvoDevice> FDevice;
    QString FProjectPath;
    bool FBreakpointsAllowed;
    std::unique_ptr<TMemorySpaceOptionsManager> FViewManager;
    std::vector<TMemorySpaceEditor*> FEditors;
    // Pages whose memory may have changed since they last read it.
    std::set<TMemorySpaceEditor*> FStale;
    QAction* FFirstSeparator = nullptr;
};

} // namespace benchware
