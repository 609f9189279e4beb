// The view of an open project document: the project's source documents by name, kind and
// folder; a double click opens one in the workspace. The list is filled when the view is
// shown and again whenever the host opens or closes a document while it is shown.
#pragma once

#include <QWidget>

#include "platform/Interfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TProject;

class TProjectForm : public QWidget {
public:
    explicit TProjectForm(TProject& Project, QWidget* Parent = nullptr);
    ~TProjectForm() override;

    // One row per logical document of the project, sorted by name.
    void Fill();
    // Opens the row's document when its file exists; false when there is none to open.
    bool OpenRow(const QTreeWidgetItem* Row);
    void HandleNotification(const InterfacePtr<INotification>& Notification);

    // Made when the list is first filled, which its first showing does.
    QTreeWidget* Grid_SourceDocuments = nullptr;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    class THandler;
    void Unregister();
    void MakeWidgets();

    TProject& FProject;
    InterfacePtr<INotificationHandler> FHandler;
};

} // namespace atlasdesk
