// The notifications the scripting system's breakpoint and watch lists broadcast to every
// module: code 0 added, 1 removed, 2 changed (cBreakpointAdded...).
#pragma once

#include "rtl/binding/ClientServer.h"
#include "rtl/idl/RT_Quillrun.h"

class TBreakpointNotification
    : public TInterfacedExtends<TNotificationWithCode, IBreakpointNotificationImpl> {
public:
    TBreakpointNotification(int32_t ACode, const InterfacePtr<IBreakPoint>& ABreakPoint)
        : TInterfacedExtends(ACode)
        , FBreakPoint(ABreakPoint) {}
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    InterfacePtr<IBreakPoint> GetBreakPoint() override { return FBreakPoint; }

private:
    InterfacePtr<IBreakPoint> FBreakPoint;
};

// The expression is empty when a watch is removed.
class TWatchNotification : public TInterfacedExtends<TNotificationWithCode, IWatchNotificationImpl> {
public:
    TWatchNotification(int32_t ACode, const QString& AExpression, intptr_t ANumber)
        : TInterfacedExtends(ACode)
        , FExpression(AExpression)
        , FNumber(ANumber) {}
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    QString GetExpression() override { return FExpression; }
    intptr_t GetNumber() override { return FNumber; }

private:
    QString FExpression;
    intptr_t FNumber;
};

// The system notification (ISystemNotification) the scripting system broadcasts when the user
// stops a running or paused script: a module that holds the script in a wait of its own (a
// choice on a view) ends the wait, so that the run comes back to be stopped.
constexpr int32_t cScriptStopRequestedCode = 0x51520001;
