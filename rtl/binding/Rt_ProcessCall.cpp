#include "rtl/binding/Rt_ProcessCall.h"

#include <cstring>

#include <QByteArray>

TProcessCall::TProcessCall(const QString& AProcessName, const QString& AParameters, int32_t ACapacity)
    : FProcessName(AProcessName)
    , FCapacity(ACapacity) {
    FParameters.SetState_FromString(AParameters);
}

TProcessCall::TProcessCall(const InterfacePtr<IProcessCall>& ASource)
    : FProcessName(ASource->GetProcessName())
    , FCapacity(ASource->GetCapacity())
    , FSource(ASource) {
    const int32_t count = ASource->GetParameterCount();
    for (int32_t i = 0; i < count; ++i)
        FParameters.SetState_AddParameter(ASource->GetParameterName(i), ASource->GetParameterValue(i));
}

std::unique_ptr<TProcessCall> TProcessCall::FromBuffer(const QString& AProcessName, const char* AParameters,
                                                       int32_t ACapacity) {
    qsizetype length = 0;
    if (AParameters) {
        length =
            qsizetype(ACapacity > 0 ? strnlen(AParameters, size_t(ACapacity)) : std::strlen(AParameters));
        if (ACapacity > 0 && length == ACapacity)
            throw EParameterError(
                QStringLiteral("Process %1: the parameter buffer of %2 bytes holds no terminator")
                    .arg(AProcessName)
                    .arg(ACapacity));
    }
    return std::make_unique<TProcessCall>(AProcessName, QString::fromUtf8(AParameters, length), ACapacity);
}

void TProcessCall::WriteBack(char* Buffer) const {
    if (!FAnswered || !Buffer || FSource) return;
    // Every answer was checked against the capacity, so the text fits.
    const QByteArray bytes = FParameters.GetState_ToString().toUtf8();
    std::memcpy(Buffer, bytes.constData(), size_t(bytes.size()) + 1);
}

void TProcessCall::SetState_Parameter(const QString& Name, const QString& Value) {
    if (FSource) FSource->SetState_Parameter(Name, Value);
    Answer([&](TParameterList& list) { list.SetState_SetParameter(Name, Value); });
}

void TProcessCall::SetState_RemoveParameter(const QString& Name) {
    if (FSource) FSource->SetState_RemoveParameter(Name);
    Answer([&](TParameterList& list) { list.SetState_RemoveByName(Name); });
}

void TProcessCall::Answer(const std::function<void(TParameterList&)>& change) {
    // The owner of the buffer has checked the answer already.
    if (!FSource) {
        TParameterList changed;
        changed.Assign(FParameters);
        change(changed);
        const qsizetype size = changed.GetState_ToString().toUtf8().size();
        if (size >= FCapacity)
            throw EParameterError(
                QStringLiteral("Process %1: the answer of %2 bytes and a terminator does not fit in %3 bytes")
                    .arg(FProcessName)
                    .arg(size)
                    .arg(FCapacity));
    }
    change(FParameters);
    FAnswered = true;
}
