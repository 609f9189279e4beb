// An editor document that shows one logical sheet as several physical views: it counts the
// compiles it is told of and records the rooms it is asked to show; with Fails set, each of
// its operations fails.
#pragma once

#include <QStringList>

#include "platform/Exception.h"
#include "rtl/idl/AtlasdeskDocumentInterfacesStubs.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace testing_support {

class TFakePhysicalInstanceEditor
    : public TInterfacedExtends<fake_editors::TFakeServerDocument, IPhysicalInstanceEditorStub> {
public:
    using TInterfacedExtends::TInterfacedExtends;
    void RefreshPhysicalViews() override {
        ++Refreshes;
        if (Fails) throw Exception(QStringLiteral("the views cannot be refreshed"));
    }
    void SelectPhysicalView(char* RoomName) override {
        Rooms << QString::fromUtf8(RoomName);
        if (Fails) throw Exception(QStringLiteral("no such room"));
    }
    int Refreshes = 0;
    QStringList Rooms;
    bool Fails = false;
};

} // namespace testing_support
