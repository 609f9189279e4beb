// Services of a project that the workspace, the Projects panel, the comparator and scripts
// use: the owned sub-projects taken from the project structure, the device sheets placed in
// the design resolved to files, component mappings between the compiled design and a PCB
// document, opening all documents, document tests, the documents freed from the free
// documents project, and the runners of the component dialogs.
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

class TComponentMappings;
class TConnective;
class TProject;
class TSourceDocument;

// Symbol types of a sheet symbol in the project structure.
enum TSheetSymbolKind : int {
    eSheetSymbolKind_Normal,
    eSheetSymbolKind_DeviceSheet,
    eSheetSymbolKind_DesignItem
};
// "Normal", "Device Sheet", "Design Item" (ASCII case ignored); 0 for any other text.
TSheetSymbolKind SheetSymbolKindOfText(const QString& Text);

// Where device sheets are looked up (IDeviceSheetLookup), installed by the workspace;
// without one a device sheet is found by the library module when it is loaded (else its
// raw file name is taken as it is) and no design item is ever found. Not owned; answers
// the one it replaced.
IDeviceSheetLookup* SetDeviceSheetLookup(IDeviceSheetLookup* Lookup);

class TProjectServices {
public:
    explicit TProjectServices(TProject& AProject)
        : FProject(AProject) {}

    // Mappings between the compiled design and the project's PCB document of the path, kept
    // by the project until asked again; nil when the path is no PCB document of the project
    // or nothing compiled.
    TComponentMappings* GetComponentMappings(const QString& PcbPath);
    // Opens and shows every logical document, warning once about files other users own.
    void OpenAllDocuments();
    // The free documents project gives up the documents this project lists.
    void ReleaseDocumentsFromFreeDocuments();
    bool IsGeneratedDocument(TSourceDocument* Document) const;
    bool IsGenericDocument(TSourceDocument* Document) const;
    bool IsHeaderDocument(TSourceDocument* Document) const;

    // OwnedProjects anew from the structure's "SubProject" items, opening those the
    // workspace does not have; a sub-project that leads back to this project, however
    // deep, is left out with one message naming the cycle. True when the list changed; the
    // Projects panel is refreshed then when Notify is set.
    bool RefreshOwnedProjects(bool Notify);
    bool IsOwnedProject(const TProject* Project) const;

    // The device sheets and design items the structure's sheet symbols name, added as
    // source documents; the user is asked about those not found.
    void ResolveDeviceSheets();
    // Set when a design item sheet could not be looked for yet: the workspace resolves
    // again once the design item service is ready.
    bool DeviceSheetsPending() const;
    void SetDeviceSheetsPending(bool Value);

    // The component dialogs; the first and last mark the project modified when confirmed.
    bool RunComponentVariationForm(TConnective* Component, const QString& Text);
    bool RunDesignatorAnnotationForm(TConnective* Component, const QString& Text);
    bool RunParameterVariationForm(TConnective* Component, const QString& Text);
    bool RunProjectDistributorWizard(bool Flag);

private:
    bool LeadsBack(const QString& Path, QStringList& Chain) const;
    TProject& FProject;
};

// What the services keep per project goes with the project.
void ForgetProjectServices(const TProject& Project);

} // namespace atlasdesk
