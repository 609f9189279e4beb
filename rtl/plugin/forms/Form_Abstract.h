// Two more dialog bases (a modal dialog run by Execute between two hooks, and the same
// without the help button), the base of the pages of multi-page dialogs and of frames that
// show workspace content, and the option records of class generation kept in project
// files.
#pragma once

#include <QFrame>
#include <QStringList>

#include <vector>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class TCustomIniFile;

class TDialog : public TServerDialog {
public:
    explicit TDialog(QWidget* Owner = nullptr, bool Sizeable = false)
        : TServerDialog(Owner, Sizeable) {}
    // BeforeExecute, the modal run, and ApplyDialog when it ended with OK.
    bool Execute();

protected:
    virtual void BeforeExecute() {}
    virtual void ApplyDialog() {}
};

class TDialogWizard : public TDialog {
public:
    using TDialog::TDialog;
    bool HasContextHelpButton() override { return false; }
};

// One page of a properties dialog; the dialog loads, checks, stores and resets its pages
// only through these operations. A page paints no background of its own.
class TDialogFrame : public QFrame {
public:
    explicit TDialogFrame(QWidget* Parent = nullptr);

    virtual void PageShown() {}
    virtual void PageHidden() {}
    virtual void LoadOptions() {}
    virtual void SaveOptions() {}
    virtual void SetToDefaults() {}
    virtual void SetOptionValue(QObject*, const QString&) {}
    virtual void GetOptionValue(const QString&, QString& Text) { Text.clear(); }
    virtual void GetPageName(QString& Text) { Text.clear(); }
    virtual void GetPageCaption(QString& Text) { Text.clear(); }
    virtual void GetPageOrder(QString& Text) { Text.clear(); }
    virtual bool CanSetToDefaults() { return false; }
    virtual bool CanClose() { return true; }

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// A frame that shows workspace content; panels that host it pass on the workspace's
// notifications of the same names.
class TProjectFrame : public TDialogFrame {
public:
    using TDialogFrame::TDialogFrame;
    virtual void HandleNotification_DocumentActivating() {}
    virtual void HandleNotification_ProjectCompiling() {}
    virtual void HandleNotification_ProjectCompiled() {}
    virtual void HandleNotification_PhysicalDocActivated(const QString&) {}
    virtual void HandleNotification_ObjectNavigated(QObject*) {}
    virtual void HandleNotification_DocumentClosing(const QString&) {}
    virtual void HandleNotification_Refresh() {}
    virtual void HandleNotification_BeginRefresh() {}
    virtual void HandleNotification_DocumentNameChanging(QObject*, const QString&) {}
};

// The page protocol of a properties dialog over its TDialogFrame pages: a page is left
// only when it validates, the defaults button follows the current page and asks before it
// resets it, and OK stops at the first page that does not validate.
class TDialogFramePages {
public:
    void AddPage(TDialogFrame* Page) { FPages.push_back(Page); }
    int Count() const { return int(FPages.size()); }
    TDialogFrame* Page(int Index) const { return FPages.at(size_t(Index)); }
    int CurrentIndex() const { return FCurrent; }
    TDialogFrame* CurrentPage() const { return FCurrent >= 0 ? Page(FCurrent) : nullptr; }
    // Enabled for the pages that can be reset.
    void SetDefaultsButton(QWidget* Button) { FDefaultsButton = Button; }

    // False (the current page stays) when the current page does not validate.
    bool SelectPage(int Index);
    // After the user confirmed: the current page's defaults.
    void SetCurrentPageDefaults();
    // OK: true when every page validates, else the first that does not becomes current.
    bool ValidatePages();

private:
    void Activate(int Index);

    std::vector<TDialogFrame*> FPages; // owned by the dialog's widgets
    int FCurrent = -1;
    QWidget* FDefaultsButton = nullptr;
};

// Class generation of a project, in the section "PrjClassGen" of the project file. A key
// that is missing reads as false except "NetClassAutoBusEnabled".
struct TPrjClassGenerationOptions {
    static constexpr const char* cSection = "PrjClassGen";

    bool CompClassManualEnabled = false;
    bool CompClassManualRoomEnabled = false;
    bool NetClassAutoBusEnabled = true;
    bool NetClassAutoCompEnabled = false;
    bool NetClassAutoNamedHarnessEnabled = false;
    bool NetClassManualEnabled = true;

    void SetDefaults() { *this = TPrjClassGenerationOptions(); }
    void LoadFromIni(const TCustomIniFile& Ini);
    void SaveToIni(TCustomIniFile& Ini) const;
};

enum TNetClassScope : int { eNetClassScope_None, eNetClassScope_LocalNetsOnly, eNetClassScope_AllNets };
// "None", "Local Nets Only", "All Nets".
extern const QStringList cNetClassScopeNames;

// Class generation of one source document; the project stores it per document under
// "ClassGenCCAutoEnabled", "ClassGenCCAutoRoomEnabled" and "ClassGenNCAutoScope".
struct TDocClassGenerationOptions {
    bool ComponentClassesEnabled = true;
    bool ComponentClassRoomsEnabled = true;
    TNetClassScope NetClassScope = eNetClassScope_None;

    void SetDefaults() { *this = TDocClassGenerationOptions(); }
};
