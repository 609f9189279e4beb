// A user-interface manager that records the status-bar codes it is sent and answers
// every other question with nothing.
#pragma once

#include <QStringList>

#include "rtl/idl/HostServiceInterfaces.h"

// Tests hand this out as the client's IGUIManager and then read Codes directly. Only the two
// StatusBar methods and CountOf do any work.
class TStatusBarRecorder : public TInterfacedObject<IGUIManagerImpl> {
public:
    // Entries stay in the order of arrival and nothing here removes them; a test that reuses the
    // recorder clears the list itself.
    QStringList Codes; // "code" or "code:text"

    // An empty text is recorded as the bare code, so a code sent with empty text and one sent with
    // none look the same. Code -5 with "Reading" becomes "-5:Reading".
    void StatusBar_SetState(int32_t Index, const QString& S) override {
        Codes << (S.isEmpty() ? QString::number(Index) : QString::number(Index) + u':' + S);
    }
    // The answer is built from the index alone and not from recorded codes, so index 2 gives
    // "state 2" even if nothing was set. It shows that the question reached this manager.
    QString StatusBar_GetState(int32_t Index) override { return QStringLiteral("state %1").arg(Index); }
    // Compares whole entries, so only codes sent without text are counted: "-5:Reading" does not
    // count for -5.
    int CountOf(int32_t Code) const { return static_cast<int>(Codes.count(QString::number(Code))); }

    // From here on calls leave no trace in Codes. An empty initializer returns 0 for a LongBool,
    // an empty string for a QString and a null pointer for an interface.
    void LaunchCurrentHotkey() override {}
    LongBool AddKeyStrokeAndLaunch(uint16_t) override { return {}; }
    LongBool AddKeyToBuffer(int32_t, LongBool, LongBool, LongBool) override { return {}; }
    LongBool ProcessMessage(const TMsg&) override { return {}; }
    void ShowTreeAsPopup(const QString&) override {}
    void InitTransparentToolbars(const TRect&) override {}
    void DoneTransparentToolbars() override {}
    void UpdateTransparentToolbars() override {}
    LongBool IsPanelVisibleInCurrentForm(const QString&) override { return {}; }
    LongBool IsPanelValidInCurrentForm(const QString&) override { return {}; }
    void SetPanelVisibleInCurrentForm(const QString&, LongBool) override {}
    void SetPanelActiveInCurrentForm(const QString&) override {}
    LongBool GetPanelIsOpen(const QString&) override { return {}; }
    LongBool CanResizePanel(const QString&) override { return {}; }
    void ResizePanel(const QString&, int32_t, int32_t) override {}
    LongBool IsSysLevelHotKey(int32_t, LongBool, LongBool, LongBool) override { return {}; }
    void RegisterFloatingWindow(const InterfacePtr<IFloatingWindow>&) override {}
    void UnregisterFloatingWindow(const InterfacePtr<IFloatingWindow>&) override {}
    void UpdateInterfaceState() override {}
    void SetFocusLock(LongBool) override {}
    QString GetFocusedPanelName() override { return {}; }
    void BeginDragDrop(const InterfacePtr<IDragDropObject>&) override {}
    // A null pointer stands for "no such launcher".
    InterfacePtr<IProcessLauncherInfo> GetProcessLauncherInfoByID(const QString&) override { return {}; }
    InterfacePtr<IProcessLauncherInfo> GetActivePLByCommand(const QString&, const QString&,
                                                            const QString&) override {
        return {};
    }
    LongBool CurrentProcessLauncherAvailable() override { return {}; }
    LongBool ShowCurrentProcessLauncherHelp() override { return {}; }
    QString GetShortcutTextForPLID(const QString&) override { return {}; }
    // Both output strings are left as the caller passed them.
    void GetAllAvailableHotkeys(QString&, QString&) override {}
    QString JKWShortcutToControlShortcut(const QString&) override { return {}; }
    LongBool GetPanelIsOpenInAnyForm(const QString&) override { return {}; }
    LongBool GetPanelIsVisibleInAnyForm(const QString&) override { return {}; }
    LongBool HasTreeShownAsPopup() override { return {}; }
    void ShowTreeAsPopupAt(const QString&, const TPoint&) override {}
    void ShowDragImage() override {}
    void HideDragImage() override {}
    LongBool Dragging() override { return {}; }
    void SetTitleBarErrorMessage(const QString&) override {}
};
