// An in-process editor module for the host's tests whose documents hold primitives: a
// recording module (testing/HostTestSupport.h) named "SCH" or "PCB" that is also that
// editor's server (testing/PhysicalEditors.h). A document the host opens is read from its
// file's description (LoadDescribedDocument) when the server does not know it yet, and
// is then held by the editor.
#pragma once

#include "testing/HostTestSupport.h"
#include "testing/PhysicalEditors.h"

namespace physical_editors {

class TPhysicalRecordingModule : public hosttest::TRecordingModule {
public:
    TPhysicalRecordingModule(const InterfacePtr<IClient>& AClient, const QString& AName,
                             hosttest::TEvents& AEvents)
        : TRecordingModule(AClient, AName, AEvents)
        , FEvents(AEvents) {
        const auto note = [this](const QString& Line) { FEvents.Add(FModuleName + u' ' + Line); };
        Sch->Note = note;
        Pcb->Note = note;
    }
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == ISch_ServerInterface::IID &&
            FModuleName.compare(QLatin1String("SCH"), Qt::CaseInsensitive) == 0)
            return Sch->QueryInterface(iid, obj);
        if (iid == IPCB_ServerInterface::IID &&
            FModuleName.compare(QLatin1String("PCB"), Qt::CaseInsensitive) == 0)
            return Pcb->QueryInterface(iid, obj);
        return TRecordingModule::QueryInterface(iid, obj);
    }
    InterfacePtr<TPhysicalSchServer> Sch{new TPhysicalSchServer};
    InterfacePtr<TPhysicalPcbServer> Pcb{new TPhysicalPcbServer};

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        if (!Sch->Hold(FileName) && !Pcb->Hold(FileName))
            LoadDescribedDocument(FileName, Sch.Get(), Pcb.Get());
        return TRecordingModule::DoCreateDocument(Kind, FileName);
    }

private:
    hosttest::TEvents& FEvents;
};

} // namespace physical_editors
