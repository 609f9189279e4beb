/*
 * Builds a navigation notification around its object and works out the object's address when
 * asked, not at construction.
 */
#include "atlasdesk/documents/NavigationNotifications.h"

#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

TNavigationNotification::TNavigationNotification(int32_t ACode, uint8_t AFlags,
                                                 const InterfacePtr<IInterface>& AObject)
    : TInterfacedExtends(ACode)
    , FFlags(AFlags)
    , FObject(AObject) {}

QString TNavigationNotification::GetDescription() {
    // The document interface is tried first; an object with neither interface gives an empty path.
    InterfacePtr<IDocument> document;
    if (Supports(FObject, document)) return document->DM_FullPath();
    InterfacePtr<IDMObject> object;
    return Supports(FObject, object) ? object->DM_OwnerDocumentFullPath() : QString();
}

} // namespace atlasdesk
