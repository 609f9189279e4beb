#include "atlasdesk/adapters/ConnectiveAdapter.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

TAbstractObject* OwnerDocumentObject(TConnective& Object) {
    return Object.OwnerDocument;
}

TAbstractObject* VHDLEntityObject(TConnective& Object) {
    return Object.VHDLEntity;
}

InterfacePtr<IInterface> GetVCSProjectOf(TConnective& Object) {
    if (!Object.InheritsFrom(TProject::StaticClass())) return nullptr;
    return static_cast<TProject&>(Object).VCSProject();
}

void SetVCSProjectOf(TConnective& Object, const InterfacePtr<IInterface>& Value) {
    if (Object.InheritsFrom(TProject::StaticClass())) static_cast<TProject&>(Object).SetVCSProject(Value);
}

QString CalculateParameterValueOf(TConnective& Object, IParameter* Parameter) {
    TParameter* parameter = ModelObjectFromInterface<TParameter>(Parameter);
    if (!parameter) throw EInvalidAccessToObject(QStringLiteral("Not a parameter of this workspace"));
    return Object.CalculateParameterValue(*parameter);
}

} // namespace atlasdesk
