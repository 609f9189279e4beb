// An in-process editor module for the host's tests whose documents take change orders: a
// recording module (testing/HostTestSupport.h) named as the test says ("SCH", "PCB"), whose
// documents offer IECO and record each call (testing/EcoEditors.h) into the test's events.
#pragma once

#include "testing/EcoEditors.h"
#include "testing/HostTestSupport.h"

namespace ecotest {

class TEcoRecordingModule : public hosttest::TRecordingModule {
public:
    TEcoRecordingModule(const InterfacePtr<IClient>& AClient, const QString& AName,
                        hosttest::TEvents& AEvents)
        : TRecordingModule(AClient, AName, AEvents)
        , Editor(AName)
        , FEvents(AEvents) {
        Editor.Record = [this](const QString& Line) { FEvents.Add(Line); };
    }
    // The answers and messages of this module's documents.
    TEcoEditor Editor;

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        return InterfacePtr<IServerDocument>(
            static_cast<IServerDocumentImpl*>(new TEcoDocumentT<hosttest::TTestDocument>(
                Editor, FEvents, static_cast<IServerModuleImpl*>(this), Kind, FileName)));
    }

private:
    hosttest::TEvents& FEvents;
};

} // namespace ecotest
