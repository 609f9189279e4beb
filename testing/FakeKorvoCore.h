// A Korvo core for tests of code that lists and matches cores while the cores unit is not
// there: read from a structure-file line (a parameter string) or made for a device name.
//   Record=KORVO_CORE|Designator=U1|LibraryReference=IOB_1x8|DeviceName=IOB_1x8|Kind=6|JTagIndex=2
// Kind is the number of a TKorvoCoreKind. Two cores match when designator, library reference
// and kind agree (designator and reference without regard to case).
#pragma once

#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/util/Rt_Param.h"

namespace testing_support {

class TFakeKorvoCore : public TInterfacedObject<IKorvoCoreStub> {
public:
    explicit TFakeKorvoCore(const QString& AParameters) {
        TParameterList list;
        list.SetState_FromString(AParameters);
        list.GetState_ParameterAsString(QStringLiteral("Designator"), FDesignator);
        list.GetState_ParameterAsString(QStringLiteral("LibraryReference"), FLibraryReference);
        list.GetState_ParameterAsString(QStringLiteral("DeviceName"), FDeviceName);
        list.GetState_ParameterAsString(QStringLiteral("EmbeddedProject"), FEmbeddedProjectPath);
        int32_t kind = eKorvoCoreKind_Instrument;
        list.GetState_ParameterAsInteger(QStringLiteral("Kind"), kind);
        FKind = TKorvoCoreKind(kind);
        list.GetState_ParameterAsInteger(QStringLiteral("JTagIndex"), FJTagIndex);
    }
    // The core of a device the design does not know.
    static InterfacePtr<IKorvoCore> ForDeviceName(const QString& AName) {
        return InterfacePtr<IKorvoCore>(
            new TFakeKorvoCore(QStringLiteral("Designator=?|LibraryReference=%1|DeviceName=%1|Kind=%2")
                                   .arg(AName)
                                   .arg(int(eKorvoCoreKind_None))));
    }
    static InterfacePtr<IKorvoCore> FromParameters(const QString& AParameters) {
        return InterfacePtr<IKorvoCore>(new TFakeKorvoCore(AParameters));
    }

    QString GetComponentDesignator() override { return FDesignator; }
    QString GetLibraryReference() override { return FLibraryReference; }
    QString GetDeviceName() override { return FDeviceName; }
    TKorvoCoreKind GetCoreKind() override { return FKind; }
    int32_t GetJTagIndex_FromCore() override { return FJTagIndex; }
    QString GetEmbeddedProjectPath() override { return FEmbeddedProjectPath; }
    InterfacePtr<IProject> GetEmbeddedProject() override { return nullptr; }
    InterfacePtr<IProject> GetFPGAProject() override { return nullptr; }
    bool MatchesOtherCore(const InterfacePtr<IKorvoCore>& ACore) override {
        return ACore && ACore->GetComponentDesignator().compare(FDesignator, Qt::CaseInsensitive) == 0 &&
               ACore->GetLibraryReference().compare(FLibraryReference, Qt::CaseInsensitive) == 0 &&
               ACore->GetCoreKind() == FKind;
    }

private:
    QString FDesignator, FLibraryReference, FDeviceName, FEmbeddedProjectPath;
    TKorvoCoreKind FKind = eKorvoCoreKind_Instrument;
    int32_t FJTagIndex = 0;
};

} // namespace testing_support
