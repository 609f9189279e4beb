// Host objects that scripts may reach: each knows its class, its registered interfaces and
// its child components, and tells the wrappers when it is destroyed, so no wrapper ever
// touches a freed object.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QUuid>

#include "rtl/script/DCClassRegistry.h"

class TScriptable {
public:
    TScriptable() = default;
    TScriptable(const TScriptable&) = delete;
    TScriptable& operator=(const TScriptable&) = delete;
    // Tells the wrappers, which forget the object.
    virtual ~TScriptable();

    virtual TClass ScriptClass() const = 0;
    // The interfaces the object implements, by GUID; their registered methods and
    // properties (and those of their parents) are members of the object.
    virtual std::vector<QUuid> ScriptInterfaces() const { return {}; }
    // Child components: found by name (ignoring case), numbered from 0.
    virtual int32_t ScriptChildCount() const { return 0; }
    virtual TScriptable* ScriptChild(int32_t) const { return nullptr; }
    virtual QString ScriptName() const { return QString(); }
};
