// The editor's interface of a document that can show one logical sheet as several physical
// views (one per channel). Only its GUID and the one method called here are known: the
// sixth after IInterface's, which selects the view of a room name given as a NUL-terminated
// UTF-8 string and answers a status code (a failing one is raised).
#pragma once

#include "platform/Interfaces.h"

namespace atlasdesk {

class IPhysicalInstanceEditor : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{706D3692-59E1-4705-AE21-2037A7B684C1}");
    using Interface = IPhysicalInstanceEditor;
    using Parent = IInterface;

    // The editor's methods before the one called (the count and names of its views among
    // them); this module does not call them.
    virtual HRESULT Reserved3() noexcept = 0;
    virtual HRESULT Reserved4() noexcept = 0;
    virtual HRESULT Reserved5() noexcept = 0;
    virtual HRESULT Reserved6() noexcept = 0;
    virtual HRESULT Reserved7() noexcept = 0;
    virtual HRESULT SelectPhysicalView(const char* RoomName) noexcept = 0;
};

} // namespace atlasdesk
