// The interface through which scripts reach every object: members are found by name once,
// then invoked by the number handed out, with the arguments last first. Failures come back
// as result codes with error information, never as exceptions across the interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/idl/DCScriptObjectInterfaces.h"
#include "rtl/script/DCMetaClass.h"
#include "rtl/script/DCScriptValue.h"

enum TDispatchFlag : uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
    DISPATCH_PROPERTYPUTREF = 8,
};

// What a member that raised reports.
struct TExcepInfo {
    int32_t Code = 0;
    QString Source;
    QString Description;
    int32_t HelpContext = 0;
};

inline constexpr int32_t cUnknownDispID = -1;

// Base of script objects: IsMethod answers false, as an object that cannot say does.
class TScriptObject : public TNonRefCountedObject<IScriptObject> {
public:
    bool IsMethod(int32_t dispId) override {
        (void)dispId;
        return false;
    }
};

// Answers the first name's number and cUnknownDispID for every further (named) one.
std::vector<int32_t> GetIDsOfNames(IScriptObject& object, const std::vector<QString>& names);

// Looks the name up and invokes it; raises EScriptError with the member's message on failure.
TScriptValue CallByName(IScriptObject& object, const QString& name, uint16_t flags,
                        std::vector<TScriptValue> argsLastFirst);
