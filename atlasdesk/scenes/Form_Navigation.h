// The "Tasks" panel: shows one scene at a time and follows the user's work. When a document
// becomes the active one the panel shows the task page of the document's kind (the table
// "TasksPages.Txt" of the task-pages folder: one "kind=page" a line), or the home page
// for a kind without one. Task pages are generic scenes of the task-pages folder reached
// by the protocol "jkwtasks"; links clicked in the shown scene navigate inside the panel.
#pragma once

#include <vector>

#include <QString>

#include "atlasdesk/panels/WorkspacePanelForm.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"

class TExternalFormComponent;

namespace atlasdesk {

struct TTaskContextItem {
    QString DocumentKind;
    QString PageName;
};

class TTasksPagesList {
public:
    // "jkwtasks://" and the page of the first entry of the document's kind (letter case
    // ignored); "JKW://Home" without an entry or a document. Reads the table on first use.
    QString DestinationOf(const InterfacePtr<IServerDocument>& Document);
    const std::vector<TTaskContextItem>& Items();
    // Parses the table's text: blanks and control characters round the kind and the page
    // are dropped, lines without "=" skipped.
    static std::vector<TTaskContextItem> Parse(const QString& Text);

private:
    void Load();
    bool FLoaded = false;
    std::vector<TTaskContextItem> FItems;
};

class TNavigationPanel : public TWorkspacePanelForm, public TNonRefCountedObject<IJKWNavigationTarget> {
public:
    explicit TNavigationPanel(QWidget* Owner = nullptr);
    ~TNavigationPanel() override;

    // Navigates through the client's navigation system; a new view replaces the shown one.
    // An empty destination is not handled.
    bool Navigate(const QString& Destination);
    // A document activating shows its kind's page, unless that is the page already stored.
    void HandleNotification(const InterfacePtr<INotification>& Notification);
    // Links of the shown scene arrive here.
    bool AcceptNavigation(const QString& Target) override;

    QString StoredDestination() const { return FStoredDestination; }
    InterfacePtr<IExternalForm> CurrentView() const { return FCurrentView; }
    TTasksPagesList& TasksPages() { return FTasksPages; }
    int NavigationCount() const { return FNavigationCount; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    class THandler;
    QWidget* FContent;
    TExternalFormComponent* FHost;
    InterfacePtr<IExternalForm> FCurrentView;
    TTasksPagesList FTasksPages;
    QString FStoredDestination;
    InterfacePtr<INotificationHandler> FHandler;
    int FNavigationCount = 0;
};

// The provider of "jkwtasks": the address names a ".Nav" file of the task-pages folder.
class TTasksNavigationProvider : public TInterfacedObject<INavigationProviderImpl> {
public:
    LongBool NavigateTo(const QString& Protocol, const QString& Target, const QString& Parameters,
                        const InterfacePtr<IExternalForm>& CurrentView,
                        InterfacePtr<IExternalForm>& TargetView) override;
};

// Registers the provider for "jkwtasks" and, when "TasksPages.Txt" exists, lends the
// "Tasks" panel to the host as a panel view.
void StartTasksNavigation();
void StopTasksNavigation();
// The module's Tasks panel; none before the start or without the table.
TNavigationPanel* TasksPanel();

} // namespace atlasdesk
