// Errors of a plug-in reach the user through the host. An error that leaves the module
// through an interface operation or an exported call leaves its description, a crash
// report naming the module and its code address with the host (ClientAPI_SetErrorInfo),
// which shows them when the failure status arrives; a call that ends well after an error
// was handled inside it clears that information again. A processor fault (a fatal
// signal) inside a guarded call is reported the same way, named as the fault.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <typeinfo>

#include <QString>

#include "platform/Exception.h"
#include "rtl/util/RT_ClassNames.h"

// A processor fault raised as an error: the code is the fault's number in the table of
// GetExceptionCodeName.
class ESystemFault : public Exception {
public:
    ESystemFault(uint32_t ACode, void* AAddress);
    uint32_t Code() const { return FCode; }
    void* Address() const { return FAddress; }

private:
    uint32_t FCode;
    void* FAddress;
};

// The fault codes of the table.
constexpr uint32_t cFault_AccessViolation = 0xC0000005;
constexpr uint32_t cFault_InPageError = 0xC0000006;
constexpr uint32_t cFault_IllegalInstruction = 0xC000001D;
constexpr uint32_t cFault_IntegerDivideByZero = 0xC0000094;
constexpr uint32_t cFault_PrivilegedInstruction = 0xC0000096;
constexpr uint32_t cFault_StackOverflow = 0xC00000FD;

// "Access Violation", ... for the codes of the table, else "Error (XXXXXXXX)".
QString GetExceptionCodeName(uint32_t Code);
// The fault code of a fatal signal with its siginfo code (SIGSEGV, SIGBUS, SIGILL, SIGFPE).
uint32_t SignalFaultCode(int Signal, int SignalCode);

// True when the type or one of its bases is named Name (letter case ignored).
bool ClassNameInAncestry(const std::type_info& Type, const QString& Name);
// Processor faults, heap exhaustion, failed system calls, missing resources, list index
// errors, invalid user-interface operations, thread errors, and kinds named "EOleError"
// or "EPTStgException" and their descendants.
bool IsSeriousException(const std::exception_ptr& Error);
// The error's message (a fault's name for a processor fault).
QString ExceptionDescription(const std::exception_ptr& Error);

// The crash report of an error: the module's file name, the description, the thread
// and the call stack where it is being reported.
QString BuildCrashReport(const QString& Description);
// This module's file name, without folder.
QString ReportingModuleName();

// Hands the error that is leaving the module to the host. Called inside a catch block
// (it reads the current exception) and never raises.
void ReportBoundaryException();
// The application's error event: a serious error goes to the host's error handling
// with its report, any other is shown in an error box ("Error").
void ReportApplicationException(const std::exception_ptr& Error);
// Every interface operation of the module reports what it turns into a failure status.
// Done once by the plug-in UI start-up; undone when the module unloads.
void InstallApplicationExceptionHandler();
void RemoveApplicationExceptionHandler();

// Runs a call that crosses into the module (an exported function, a call-back from
// another module): an error or a processor fault inside it is reported and answered with
// Failure; a call that ends well clears the error information that errors handled
// inside it left with the host. A fault leaves the call at once, skipping the clean-up
// of the frames it leaves, as the failure status tells the caller.
HRESULT InvokeModuleCall(const std::function<void()>& Body, HRESULT Failure = E_UNEXPECTED);
