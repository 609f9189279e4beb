// Editors that take change orders: server documents offering IECO that record every call
// with its mode and arguments, one line each, and answer as the test tells them (true
// unless told "false" or "raise" for a call), optionally adding a message to the message
// list while they are called.
//
// A line reads "<module> <file> <call>" for DM_Begin and DM_End, else
// "<module> <file> <call> <mode>[ kind <n>] <argument>|<argument>...": the mode is
// "Perform", "Validate" or "Check", each argument the object's short descriptor ("-" for
// none). A designator change ends in " -> " and the part's new designator (":" and its new
// part number for a multi-part component).
//
//   ecotest::TEcoEditor sch(QStringLiteral("SCH"));
//   sch.Answers[QStringLiteral("DM_AddObject Validate R1")] = QStringLiteral("false");
//   auto document = ecotest::OpenEcoDocument(*client, sch, "/design/Main.SchDoc", "SCH");
#pragma once

#include <functional>

#include <QMap>
#include <QStringList>

#include "rtl/idl/WorkspaceInterfaces.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace ecotest {

QString ModeName(TECO_Mode Mode);

// What the documents of one editor module share: their log, answers and messages.
class TEcoEditor {
public:
    explicit TEcoEditor(const QString& AModuleName)
        : ModuleName(AModuleName) {}
    QString ModuleName;
    // Every call's line, in order (unless KeepLines is off); Record (when set) also gets each.
    QStringList Lines;
    bool KeepLines = true;
    std::function<void(const QString& Line)> Record;
    // "false" or "raise" by "<call> <mode> <first argument>", "<call> <mode>" or "<call>",
    // the first found; every other call answers true.
    QMap<QString, QString> Answers;
    // Texts added through AddMessage while a call runs, found by the same keys.
    QMap<QString, QString> Messages;
    std::function<void(const QString& Text)> AddMessage;

    // Records a begin or end of a change order on a document; raises when Answers says
    // "raise" for the call ("DM_Begin", "DM_End").
    void Bracket(const QString& FileName, const QString& Call);
    // Records one change call and answers it (or raises).
    bool Change(const QString& FileName, const QString& Call, TECO_Mode Mode, int32_t Kind,
                std::initializer_list<const InterfacePtr<IDMObject>*> Arguments);

private:
    void Add(const QString& Line);
    QString Lookup(const QMap<QString, QString>& Map, const QString& Call, TECO_Mode Mode,
                   const QString& First) const;
};

// The short descriptor of an object, "-" for none.
QString DescribeObject(const InterfacePtr<IDMObject>& Object);

// A server document of Document's kind that also takes change orders for Editor, which
// outlives it. Its file name is the last part of FileName().
template <class Document> class TEcoDocumentT : public Document, public IECOImpl {
public:
    template <class... Args>
    explicit TEcoDocumentT(TEcoEditor& AEditor, Args&&... AArgs)
        : Document(std::forward<Args>(AArgs)...)
        , FEditor(AEditor) {}

    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        return Document::QueryInterface(iid, obj);
    }
    int32_t _AddRef() noexcept override { return Document::_AddRef(); }
    int32_t _Release() noexcept override { return Document::_Release(); }

    void DM_Begin() override { FEditor.Bracket(Name(), QStringLiteral("DM_Begin")); }
    void DM_End() override { FEditor.Bracket(Name(), QStringLiteral("DM_End")); }
    bool DM_AddObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object) override {
        return FEditor.Change(Name(), QStringLiteral("DM_AddObject"), Mode, -1, {&Object});
    }
    bool DM_RemoveObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object) override {
        return FEditor.Change(Name(), QStringLiteral("DM_RemoveObject"), Mode, -1, {&Object});
    }
    bool DM_AddMemberToObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                              const InterfacePtr<IDMObject>& SourceParent,
                              const InterfacePtr<IDMObject>& TargetParent) override {
        return FEditor.Change(Name(), QStringLiteral("DM_AddMemberToObject"), Mode, -1,
                              {&Member, &SourceParent, &TargetParent});
    }
    bool DM_RemoveMemberFromObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                                   const InterfacePtr<IDMObject>& Parent) override {
        return FEditor.Change(Name(), QStringLiteral("DM_RemoveMemberFromObject"), Mode, -1,
                              {&Member, &Parent});
    }
    bool DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind, const InterfacePtr<IDMObject>& Object,
                         const InterfacePtr<IDMObject>& Reference) override {
        return FEditor.Change(Name(), QStringLiteral("DM_ChangeObject"), Mode, Kind, {&Object, &Reference});
    }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == IECO::IID) {
            *obj = static_cast<IECO*>(this);
            return true;
        }
        return Document::GetInterface(iid, obj);
    }

private:
    QString Name() { return this->GetFileName().section(u'/', -1); }
    TEcoEditor& FEditor;
};

// A schematic editor's pin as the swap analysis reads it: its three swap ids.
class TEcoSchPin : public TInterfacedObject<ISch_PinStub> {
public:
    TEcoSchPin(const QString& APin, const QString& APart, const QString& APartPin)
        : SwapIdPin(APin)
        , SwapIdPart(APart)
        , SwapIdPartPin(APartPin) {}
    QString GetState_SwapIdPin() override { return SwapIdPin; }
    QString GetState_SwapIdPart() override { return SwapIdPart; }
    QString GetState_SwapIdPartPin() override { return SwapIdPartPin; }
    QString SwapIdPin, SwapIdPart, SwapIdPartPin;
};

// The model tests' documents: the fake client's, taking change orders.
using TEcoFakeDocument = TEcoDocumentT<fake_editors::TFakeServerDocument>;

// A document of the path open in the fake client for Editor, as if the editor had opened it.
inline InterfacePtr<TEcoFakeDocument> OpenEcoDocument(fake_editors::TFakeEditorClient& Client,
                                                      TEcoEditor& Editor, const QString& Path,
                                                      const QString& Kind) {
    InterfacePtr<TEcoFakeDocument> document(new TEcoFakeDocument(Editor, Path, Kind));
    Client.Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(document.Get()));
    return document;
}

// Reads "<key>=<value>;<key>=<value>..." (a key as Answers and Messages take it) into Map.
void ReadEcoRules(const QString& Text, QMap<QString, QString>& Map);

} // namespace ecotest
