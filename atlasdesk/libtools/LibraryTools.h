// What the library tools share: the wizard's frame (a page control inside the themed
// wizard, with the page rules every tool follows), the grid of chosen libraries under one
// header row per kind, the folders made by the unique-name rule and the binder of the 3D
// model server.
#pragma once

#include <functional>

#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TXPPageControl;
class TXPWizard;

namespace atlasdesk {

// The document kinds the tools take.
inline const QString cKindSchLib = QStringLiteral("SCHLIB");
inline const QString cKindPcbLib = QStringLiteral("PCBLIB");
inline const QString cKind3DLib = QStringLiteral("PCB3DLIB");
inline const QString cKindIntLib = QStringLiteral("INTLIBRARY");
inline const QString cKindDbLib = QStringLiteral("DATABASELIB");

// The client's document kind of the path; empty without a client.
QString DocumentKindOf(const QString& Path);
// Kinds (and the tools' names) compare without regard to letter case.
inline bool SameKind(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The server interface of the "PCB3D" module, the server started when it is not running;
// nil without a client or when the server cannot be had.
InterfacePtr<IPCB3DServerInterface> PCB3DServer();

// Name, else Name_1, Name_2 ... (the first that no entry of Folder has, letter case
// aside), made as a folder of Folder; empty when it cannot be made.
QString MakeUniqueSubFolder(const QString& Folder, const QString& Name);

// The entries of the folder (files and folders, not below), as full paths.
QStringList FolderEntries(const QString& Folder);

// The grid of chosen libraries: one grey header row per kind (made on first use), the
// libraries' paths below; only library rows can be selected.
class TLibraryKindGrid {
public:
    TLibraryKindGrid(QTreeWidget* AGrid, QList<std::pair<QString, QString>> AKindHeaders);
    // The row of the path under its kind's header; nil for a kind without one.
    QTreeWidgetItem* AddPath(const QString& Kind, const QString& Path, const QString& Second = QString());
    // The paths of the selected rows; the rows go, and headers left without rows.
    QStringList RemoveSelected();
    void Clear();
    QTreeWidget* Grid;

private:
    QTreeWidgetItem* Header(const QString& Kind);
    QList<std::pair<QString, QString>> FKindHeaders;
};

// A wizard dialog of the library tools: the themed wizard over a page control, pages in
// order with their captions and instruction lines, Finish ending with OK and Cancel with
// Cancel. Moving towards a lower page never lands on the analysis page (one further back).
class TLibraryToolWizard : public TWizardDialog {
public:
    TLibraryToolWizard(const QString& Caption, const char* WizardName, QWidget* Owner = nullptr);
    ~TLibraryToolWizard() override;

    int CurrentPage() const;
    void GoNext();
    void GoBack();
    TXPWizard* Wizard() const { return FWizard; }

    // The analysis page's file and progress.
    QLabel* Label_AnalyzeFile = nullptr;
    QProgressBar* Progress_Analyze = nullptr;
    // The output page's step, progress and (for the tools that stop on a failure) reason.
    QLabel* Label_OutputFile = nullptr;
    QProgressBar* Progress_Output = nullptr;
    QLabel* Label_OutputError = nullptr;

protected:
    // A page named Name with its caption and instruction line; its layout for the page's
    // controls.
    QVBoxLayout* AddPage(const char* Name, const QString& Caption, const QString& Instructions);
    // The analysis page: the file analysed and the progress.
    void AddAnalyzePage(const QString& Caption);
    // The last two pages: the output page (with Label_OutputError when the tool stops on a
    // failure) and the finish page with its title.
    void AddOutputAndFinishPages(const QString& OutputCaption, const QString& FinishTitle, bool WithError);
    // The output page at 0 of Count steps (at least 1), its texts cleared.
    void StartOutput(int Count);
    // A step's text (when there is one) and the progress at Position, painted at once.
    void ShowOutputStep(const QString& Text, int Position);
    // A failure stays on the output page with its reason: the user goes back or cancels.
    void StayOnOutputPage(const QString& Error);
    // After the pages are added.
    void FinishPages(int AnalyzePage);
    // The four buttons: only Finish on the last page; elsewhere Cancel and Back, and Next
    // when NextAllowed says so.
    void UpdateButtons();
    void DisableAllButtons();
    // Called after every page change.
    virtual void PageChanged(int OldPage, int NewPage) = 0;
    virtual bool NextAllowed(int Page) const = 0;
    // Whether the wizard may move from OldPage to NewPage (it stays otherwise).
    virtual bool AllowPageChange(int, int) { return true; }
    // A label with a bold title, and a wrapped text, on a page.
    static QLabel* Title(QVBoxLayout* Layout, const QString& Text, const char* Name = nullptr);
    static QLabel* Text(QVBoxLayout* Layout, const QString& Text, const char* Name = nullptr);

    TXPPageControl* FPages = nullptr;
    bool FWorking = false;

private:
    TXPWizard* FWizard;
    QStringList FCaptions, FInstructions;
    int FAnalyzePage = -1;
};

template <class T> T* ToolNamed(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

} // namespace atlasdesk
