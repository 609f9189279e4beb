// What every navigation step through a compiled project shares: the view notifications
// through which a navigation, a group, a cross-probe or a history step travels to every
// module and panel (codes 150 to 190 and the flags of an object navigation), the project
// calculator (which compiled document the user looks at, and which editor document to
// highlight in) and ShowDocumentsOfObjects (which documents of navigated objects come up,
// in which order, and which one gets the focus).
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "rtl/binding/ClientServer.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/NavigationInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

class IPhysicalInstanceEditor;

namespace atlasdesk {

class TProject;

// The codes are the client's view notifications cObjectNavigated (150), cGroupNavigated
// (155), cNavigationHistory (160), cRefreshNavigationPanels (170), cObjectCrossprobed (180),
// cGroupCrossprobed (185) and cBeginRefreshNavigationPanels (190).

// Flags of an object navigation: highlight in the editors, show in the Navigator, show in
// the property panel. Interactive navigation sends 6 with Shift held and 14 otherwise.
inline constexpr uint8_t cNavigateHighlight = 2;
inline constexpr uint8_t cNavigateNavigator = 4;
inline constexpr uint8_t cNavigateProperties = 8;

using TNavigationObjects = std::vector<InterfacePtr<IDMObject>>;

// The sender makes one, hands it to the client's broadcast and keeps no reference.
class TNavigationNotification : public TInterfacedExtends<TViewNotification, INavigationNotificationImpl> {
public:
    TNavigationNotification(int32_t ACode, uint8_t AFlags, const InterfacePtr<IInterface>& AObject);
    int32_t GetCode() override { return TViewNotification::GetCode(); }
    // A document's own path, else the path of the object's owner document.
    QString GetDescription() override;
    InterfacePtr<IInterface> GetObject() override { return FObject; }
    uint8_t GetFlags() override { return FFlags; }

private:
    uint8_t FFlags;
    InterfacePtr<IInterface> FObject;
};

// Its address is the path of the editor document the probe started from; no flags.
class TCrossProbeNotification : public TNavigationNotification {
public:
    TCrossProbeNotification(int32_t ACode, const QString& AText, const InterfacePtr<IInterface>& AObject)
        : TNavigationNotification(ACode, 0, AObject)
        , FText(AText) {}
    QString GetDescription() override { return FText; }

private:
    QString FText;
};

// A step of the navigation history: the step's address, flags and object.
class THistoryNotification : public TNavigationNotification {
public:
    THistoryNotification(int32_t ACode, const QString& AText, uint8_t AFlags,
                         const InterfacePtr<IInterface>& AObject)
        : TNavigationNotification(ACode, AFlags, AObject)
        , FText(AText) {}
    QString GetDescription() override { return FText; }

private:
    QString FText;
};

// A group navigation (155) or group cross-probe (185): the main object as any navigation
// carries it, and the further objects behind INavigationGroup. A cross-probe's text is the
// path it started from, as for 180.
class TGroupNavigationNotification
    : public TInterfacedExtends<TNavigationNotification, INavigationGroupImpl> {
public:
    TGroupNavigationNotification(int32_t ACode, uint8_t AFlags, const InterfacePtr<IInterface>& AObject,
                                 TNavigationObjects AObjects, const QString& AText = QString())
        : TInterfacedExtends(ACode, AFlags, AObject)
        , FObjects(std::move(AObjects))
        , FText(AText) {}
    QString GetDescription() override {
        return FText.isEmpty() ? TNavigationNotification::GetDescription() : FText;
    }
    int32_t GetObjectCount() override { return int32_t(FObjects.size()); }
    InterfacePtr<IInterface> GetObjects(int32_t Index) override;

private:
    TNavigationObjects FObjects;
    QString FText;
};

// A new notification as the client's broadcast takes it.
inline InterfacePtr<INotification> AsNotification(TNavigationNotification* Notification) {
    return InterfacePtr<INotification>(static_cast<IViewNotification*>(Notification));
}
// Broadcasts it through the client; nothing without a client.
void BroadcastNavigation(TNavigationNotification* Notification);

// The project a navigation unit works for: a model project, whose interface is asked for
// on use (a project is made before its interface can be), or a project's interface.
class TNavigationProject {
public:
    explicit TNavigationProject(TProject& AProject)
        : FModel(&AProject) {}
    explicit TNavigationProject(const InterfacePtr<IProject>& AProject)
        : FInterface(AProject) {}
    InterfacePtr<IProject> Get() const;

private:
    TProject* FModel = nullptr;
    InterfacePtr<IProject> FInterface;
};

// For one project, or one document of it (the document path names a scrap document that
// stands in for the project's hierarchy; empty for the project's own calculator and the
// Navigator's). Answers nil rather than fail when the workspace, a focused document or a
// server document is missing.
class TProjectCalculator {
public:
    TProjectCalculator(const InterfacePtr<IProject>& AProject, const QString& ADocumentPath = QString());
    InterfacePtr<IProject> GetProject() const { return FProject; }
    InterfacePtr<IDocument> GetScrapDocument();
    // The compiled document at which a search starts.
    InterfacePtr<IDocument> GetRootDocument();
    // Whether the document is the one shown in the focused editor: by path while the editor
    // shows the logical sheet, else the physical document of the channel it shows.
    bool IsFocusedDocument(const InterfacePtr<IDocument>& Document);
    // Depth first below Document, the first hit deciding; false and nil when none.
    bool FindFocusedDocument(const InterfacePtr<IDocument>& Document, InterfacePtr<IDocument>& Result);
    // The compiled document that the user is looking at; nil when none.
    InterfacePtr<IDocument> GetCurrentDocument();
    InterfacePtr<IServerDocument> GetFocusedServerDocument();
    // Nil when the focused editor cannot highlight.
    InterfacePtr<IHighlightedDocument> GetFocusedHighlightedDocument();

private:
    InterfacePtr<IProject> FProject;
    QString FDocumentPath;
};

// Modes of ShowDocumentsOfObjects: an object navigation shows with the focus, a group
// navigation without it.
inline constexpr int32_t cShowObjectNavigation = 1;
inline constexpr int32_t cShowGroupNavigation = 2;

// Brings up the documents of the objects still valid for navigation: when one of them is
// shown already, only the one of the user's view (else that shown one); otherwise every one
// of them in name order, opening those that are closed. The flattened document never comes
// up.
void ShowDocumentsOfObjects(const InterfacePtr<IProject>& Project, const TNavigationObjects& Objects,
                            int32_t Mode);

// Shared by the navigation units: whether an object (nil, or one whose model object is gone,
// is not) is still valid for navigation; the view an editor of physical views shows now
// (empty when it shows the logical sheet or cannot tell); the names of its views.
bool IsValidForNavigation(const InterfacePtr<IDMObject>& Object);
// Whether the object answers at all: false for nil and for one whose model object is gone.
bool IsLiveObject(const InterfacePtr<IDMObject>& Object);
// The object as one of the model's interfaces; nil when it is none of that kind.
template <class T> InterfacePtr<T> ObjectAs(const InterfacePtr<IDMObject>& Object) {
    InterfacePtr<T> result;
    Supports(Object, result);
    return result;
}
QString ShownPhysicalView(const InterfacePtr<IInterface>& ServerDocument);
QStringList PhysicalViewNames(const InterfacePtr<IInterface>& ServerDocument);

} // namespace atlasdesk
