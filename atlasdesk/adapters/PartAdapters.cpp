/*
 * Defines the part calls that hand out documents and the current implementation, and instantiates
 * the shared template for parts and components.
 */
#include "atlasdesk/adapters/PartAdapters.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Implementations.h"

namespace atlasdesk {

template <class TImpl>
InterfacePtr<IComponentImplementation> TPartBody<TImpl>::DM_CurrentImplementation(const QString& AType) {
    return InterfaceOf<IComponentImplementation>(P().GetCurrentImplementation(AType));
}

template <class TImpl> InterfacePtr<IDocument> TPartBody<TImpl>::DM_ChildProjectSheet() {
    return InterfaceOf<IDocument>(P().ChildProjectSheet);
}

template <class TImpl> InterfacePtr<IDocument> TPartBody<TImpl>::DM_LogicalOwnerDocument() {
    TPart& part = P();
    // A component answers with the document of its first sub-part, and one without sub-parts gives
    // nil. The id test must come before the cast.
    if (part.ObjectId == eIdFullComponent) {
        TPart* first = static_cast<TFullComponent&>(part).SubPart(0);
        return InterfaceOf<IDocument>(first ? first->OwnerDocument : nullptr);
    }
    return InterfaceOf<IDocument>(part.OwnerDocument);
}

template <class TImpl> void TPartBody<TImpl>::DM_AddConfigurationParameters() {
    P().AddConfigurationParameters();
}

// These two lines emit the members defined above; a body for another interface needs its own line
// here or it will not link.
template class TPartBody<IPartImpl>;
template class TPartBody<IComponentImpl>;

} // namespace atlasdesk
