// A running server module of the client asked for one of its server interfaces.
#pragma once

#include <QString>

#include "rtl/idl/ClientServerInterfaces.h"

// The client's server module of that name as interface I; nil when the module is missing
// or does not offer it.
template <class I> InterfacePtr<I> ServerOfModule(IClient* AClient, const QString& AName) {
    InterfacePtr<I> server;
    if (const InterfacePtr<IServerModule> module = AClient->GetServerModuleByName(AName))
        Supports(module.Get(), server);
    return server;
}
