// One run of a server process: its name, its parameters parsed once, and a writer for the
// answer that keeps the whole parameter text within the caller's capacity.
//
// The host reads the caller's buffer into a call once (FromBuffer), hands the call to the
// serving module as IProcessCall and writes the answer back into the buffer once
// (WriteBack). A module that receives a call through IProcessCall works on a copy of its
// entries (nothing is parsed again) and passes each answer on to it, so the capacity check
// stays with the call that owns the buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "rtl/binding/ClientServer.h"
#include "rtl/idl/ProcessCallInterfaces.h"
#include "rtl/util/Rt_Param.h"

class TProcessCall : public TInterfacedObjectNoRef<IProcessCallImpl> {
public:
    // Parameters is a parameter string; Capacity the bytes the answer may take, terminator
    // included (0 or less: no answer fits).
    TProcessCall(const QString& AProcessName, const QString& AParameters, int32_t ACapacity);
    // A copy of ASource's entries whose answers go to ASource.
    explicit TProcessCall(const InterfacePtr<IProcessCall>& ASource);

    // Reads the zero-terminated UTF-8 text of a caller's buffer of ACapacity bytes; null
    // reads as empty, and with a capacity of 0 or less the text is read to its terminator.
    // Raises EParameterError when a positive capacity holds no terminator.
    static std::unique_ptr<TProcessCall> FromBuffer(const QString& AProcessName, const char* AParameters,
                                                    int32_t ACapacity);

    const QString& ProcessName() const { return FProcessName; }
    int32_t Capacity() const { return FCapacity; }
    // The parameters as they stand, answers included.
    const TParameterList& Parameters() const { return FParameters; }
    // Whether an answer has been written.
    bool Answered() const { return FAnswered; }

    // Writes the parameter text with its terminator into the caller's buffer (of Capacity
    // bytes) when an answer has been written; else the buffer is left as it is.
    void WriteBack(char* Buffer) const;

    // IProcessCall. The writers raise EParameterError (or, for a call received through
    // IProcessCall, the failure of its owner) when the answer would not fit, and then change
    // nothing.
    QString GetProcessName() override { return FProcessName; }
    int32_t GetCapacity() override { return FCapacity; }
    int32_t GetParameterCount() override { return FParameters.Count(); }
    QString GetParameterName(int32_t Index) override {
        return FParameters.GetState_ParameterByIndex(Index).Name;
    }
    QString GetParameterValue(int32_t Index) override {
        return FParameters.GetState_ParameterByIndex(Index).Value;
    }
    void SetState_Parameter(const QString& Name, const QString& Value) override;
    void SetState_RemoveParameter(const QString& Name) override;

private:
    // Applies change to the parameters when the result fits the capacity.
    void Answer(const std::function<void(TParameterList&)>& change);

    QString FProcessName;
    int32_t FCapacity;
    TParameterList FParameters;
    InterfacePtr<IProcessCall> FSource;
    bool FAnswered = false;
};
