// IDeviceManager and the component configurator's IConfiguratorManager are declared with
// one GUID, fixed by the modules that implement them. Each has a type id of its own that
// the objects giving it answer through QueryInterface as well, so a caller that must know
// which of the two it holds (a script calling a method by name) asks for the type id and
// never lands in the other interface's slots.
#pragma once

#include "platform/Interfaces.h"

inline constexpr TGUID cDeviceManagerTypeId = TGUID::Parse("{079808B3-B2C6-41F3-82A3-8C9A48D3BAB1}");
inline constexpr TGUID cConfiguratorManagerTypeId = TGUID::Parse("{8462A88A-FADD-4D25-A999-688F8BB14A4F}");
