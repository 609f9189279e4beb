// The interface through which scripts reach every object: members are found by name once,
// then invoked by the number handed out, with the arguments last first. Failures come back
// as result codes with error information, never as exceptions across the interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/script/DCMetaClass.h"
#include "rtl/script/DCScriptValue.h"

enum TDispatchFlag : uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
    DISPATCH_PROPERTYPUTREF = 8,
};

enum TScriptResult : int32_t {
    S_SCRIPT_OK = 0,
    DISP_E_UNKNOWNNAME,
    DISP_E_MEMBERNOTFOUND,
    DISP_E_BADPARAMCOUNT,
    DISP_E_EXCEPTION,
    DISP_E_TYPEMISMATCH,
};

// What a member that raised reports.
struct TExcepInfo {
    int32_t Code = 0;
    QString Source;
    QString Description;
    int32_t HelpContext = 0;
};

inline constexpr int32_t cUnknownDispID = -1;

class IScriptObject {
public:
    virtual ~IScriptObject() = default;
    // cUnknownDispID for a name the object does not have.
    virtual int32_t GetIDOfName(const QString& name) = 0;
    // args holds the arguments last first; for a write the new value is args[0]. result
    // may be nullptr when the caller wants none; info receives a member's failure.
    virtual TScriptResult Invoke(int32_t dispId, uint16_t flags, std::vector<TScriptValue>& args,
                                 TScriptValue* result, TExcepInfo* info) = 0;
    // Whether the member is a routine to call rather than a value to read, for languages
    // whose syntax does not tell the two apart; false when the object cannot say.
    virtual bool IsMethod(int32_t dispId) {
        (void)dispId;
        return false;
    }
};

// Answers the first name's number and cUnknownDispID for every further (named) one.
std::vector<int32_t> GetIDsOfNames(IScriptObject& object, const std::vector<QString>& names);

// Looks the name up and invokes it; raises EScriptError with the member's message on failure.
TScriptValue CallByName(IScriptObject& object, const QString& name, uint16_t flags,
                        std::vector<TScriptValue> argsLastFirst);
