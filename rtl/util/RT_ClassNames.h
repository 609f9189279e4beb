// The name a class is known by in messages: its own name without namespaces.
#pragma once

#include <typeinfo>

#include <QString>

// The class name of a type, without namespaces ("TSelectDocumentKindsForm").
QString DemangledClassName(const std::type_info& Type);
