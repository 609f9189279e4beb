// The editor's interface of a document that can show one physical instance of a sheet.
// Only its GUID and the one method used here are known: the sixth after IInterface's,
// which takes the instance's room name as a NUL-terminated UTF-8 string and answers a
// status code (a failing one is raised).
#pragma once

#include "platform/Interfaces.h"

namespace atlasdesk {

class IPhysicalInstanceEditor : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{706D3692-59E1-4705-AE21-2037A7B684C1}");
    using Interface = IPhysicalInstanceEditor;
    using Parent = IInterface;

    // The editor's own methods before the one called; this module never calls them.
    virtual HRESULT Reserved3() noexcept = 0;
    virtual HRESULT Reserved4() noexcept = 0;
    virtual HRESULT Reserved5() noexcept = 0;
    virtual HRESULT Reserved6() noexcept = 0;
    virtual HRESULT Reserved7() noexcept = 0;
    virtual HRESULT ShowPhysicalInstance(const char* RoomName) noexcept = 0;
};

} // namespace atlasdesk
