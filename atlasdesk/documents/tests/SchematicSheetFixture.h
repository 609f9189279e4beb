// Sheets of the fake schematic editor described in JSON, read into documents of a test
// project: the fixture and the helpers that write the descriptions and print the results.
#pragma once

#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

// Named, so that its helpers stay apart from those of the other tests built with it.
namespace reader_sch_test {

inline QString ItemText(const TNetItem& Item) {
    switch (Item.ObjectId) {
    case eIdPin:
        return (Item.Part ? Item.Part->LogicalDesignator : QString()) + u'-' + Item.Id;
    case eIdPowerObject:
        return u'$' + Item.Id;
    case eIdPort:
        return u'>' + Item.Id;
    case eIdDirective:
        return QStringLiteral("!");
    case eIdSheetEntry:
        return (Item.SheetSymbol ? Item.SheetSymbol->LogicalDesignator : QString()) + u'.' + Item.Id;
    default:
        return Item.Id;
    }
}

// The document's nets, each its items sorted ("-" for wires alone), sorted, "|" between.
inline QString NetsText(const TSourceDocument& Document) {
    QStringList nets;
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i) {
        QStringList items;
        for (TNetItem* item : static_cast<TNet*>(Document.Nets.GetItem(i))->AllNetItems)
            items << ItemText(*item);
        items.sort();
        nets << (items.isEmpty() ? QStringLiteral("-") : items.join(u' '));
    }
    nets.sort();
    return nets.join(u'|');
}

class SchematicReader : public testing::Test {
protected:
    explicit SchematicReader(int32_t ProjectKind = eIdProjectBoardLevel)
        : Project(std::make_unique<TProject>(ProjectKind)) {}
    ~SchematicReader() override {
        Project->ViolationManager()->ClearViolations();
        Documents.clear();
    }

    // A sheet of the description, open in the fake editor, and its document.
    TDocumentSCH& Sheet(const QString& Json, const QString& Name = QStringLiteral("Main.SchDoc")) {
        const QString path = QStringLiteral("/design/") + Name;
        Editor = fake_editors::SheetFromJson(path, Json.toUtf8());
        // A new sheet of a path replaces the one the editor held.
        std::erase_if(Env.Sch->Sheets, [&](const auto& Open) { return Open.first == path; });
        Env.Sch->Sheets.emplace_back(path, InterfacePtr<ISch_Document>(Editor.Get()));
        Documents.push_back(std::make_unique<TDocumentSCH>(Project.get(), path));
        return *Documents.back();
    }
    // A sheet of a bus-drawing document, read.
    TDocumentSCH& ReadBusDrawing(const QStringList& Objects);
    TDocumentSCH& Read(const QString& Json) {
        TDocumentSCH& document = Sheet(Json);
        document.ReadModel();
        return document;
    }
    int32_t Count(int32_t Kind) const {
        int32_t count = 0;
        for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
            if (Project->ViolationManager()->GetViolation(i)->ErrorKind == Kind) ++count;
        return count;
    }
    static TNetItem* FindItem(TSourceDocument& Document, int32_t Kind, const QString& Id = {}) {
        for (const auto& item : Document.OwnedNetItems)
            if (item->ObjectId == Kind && (Id.isNull() || item->Id == Id)) return item.get();
        return nullptr;
    }
    static TPart* PartAt(TSourceDocument& Document, int32_t Index) {
        return static_cast<TPart*>(Document.Parts.GetItem(Index));
    }
    static TNetItem* PinOf(TPart& Part, const QString& Id) {
        for (int32_t mode = 0; mode < 2; ++mode)
            if (TConnectiveList* list = Part.PinListsByDisplayMode.GetList(uint8_t(mode)))
                for (int32_t i = 0; i < list->GetCount(); ++i)
                    if (auto* pin = static_cast<TNetItem*>(list->GetItem(i)); pin->Id == Id) return pin;
        return nullptr;
    }

    testing_support::TModelTestEnvironment Env;
    std::unique_ptr<TProject> Project;
    InterfacePtr<fake_editors::TFakeSchSheet> Editor;
    std::vector<std::unique_ptr<TDocumentSCH>> Documents;
};

// A two-pin component, pins 1 at (X - 10, Y) facing left and 2 at (X + 10, Y) facing right,
// their hot spots 10 further out.
inline QString Resistor(const char* Designator, int X, int Y, const char* Extra = "") {
    return QStringLiteral(R"({"kind": "component", "id": "%1", "designator": "%1", "at": [%2, %3],
        "bounds": [%4, %6, %5, %7], "pins": [
          {"designator": "1", "name": "A", "at": [%4, %3], "length": 10, "orientation": 2},
          {"designator": "2", "name": "B", "at": [%5, %3], "length": 10, "orientation": 0}]%8})")
        .arg(QLatin1String(Designator))
        .arg(X)
        .arg(Y)
        .arg(X - 10)
        .arg(X + 10)
        .arg(Y - 5)
        .arg(Y + 5)
        .arg(QLatin1String(Extra));
}

inline QString Objects(const QStringList& Objects) {
    return QStringLiteral(R"({"objects": [%1]})").arg(Objects.join(u','));
}

// ---- sheet symbols, repeated channels and harness connectors

inline QString Symbol(const QString& Name, const QString& File = QStringLiteral("Child.SchDoc"),
                      const QString& Entries = {}, const QString& Extra = {}) {
    return QString::fromUtf8(R"({"kind": "sheetsymbol", "text": "%1", "file": "%2", "uniqueId": "U",
        "at": [100, 100], "bounds": [0, 0, 100, 200], "entries": [%3]%4})")
        .arg(Name, File, Entries, Extra);
}

// Each sheet symbol as designator:channel:unique id, in the document's order.

// ---- on-FPGA bus drawings

// A bus component of the kind with its bus ports, ";" between them, each "name type number
// addrWidth dataWidth flags", flags of s (select), i (input data), o (output data).
inline QString BusComponent(const char* Designator, int Kind, const char* Ports) {
    QStringList ports;
    for (const QString& port : QString::fromLatin1(Ports).split(u';')) {
        const QStringList p = port.trimmed().split(u' ');
        const QString flags = p.value(5);
        ports << QStringLiteral(R"({"name": "%1", "type": %2, "number": %3, "addrWidth": %4, "dataWidth": %5,
                                    "select": %6, "inputData": %7, "outputData": %8})")
                     .arg(p.value(0), p.value(1), p.value(2), p.value(3), p.value(4))
                     .arg(flags.contains(u's') ? "true" : "false", flags.contains(u'i') ? "true" : "false",
                          flags.contains(u'o') ? "true" : "false");
    }
    return QStringLiteral(
               R"({"kind": "buscomponent", "id": "%1", "designator": "%1", "busKind": %2, "busPorts": [%3]})")
        .arg(QLatin1String(Designator))
        .arg(Kind)
        .arg(ports.join(u','));
}

inline QString BusLink(const char* In, const char* Out) {
    return QStringLiteral(R"({"kind": "buslink", "in": "%1", "out": "%2"})")
        .arg(QLatin1String(In), QLatin1String(Out));
}

inline TDocumentSCH& SchematicReader::ReadBusDrawing(const QStringList& List) {
    Env.Client->DocumentKinds.insert(QStringLiteral("BUSDOC"), QStringLiteral("CORVANE"));
    TDocumentSCH& document = Sheet(Objects(List), QStringLiteral("Bus.BusDoc"));
    document.ReadModel();
    return document;
}

// Each part's pins as drawn or wired (not the element copies of its bus pins), sorted, the
// parts by designator: "U1: A B|U2: C".
inline QString PinsText(TSourceDocument& Document) {
    QStringList parts;
    for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
        QStringList pins;
        if (TConnectiveList* list = part->PinListsByDisplayMode.GetList(part->DisplayMode))
            for (int32_t p = 0; p < list->GetCount(); ++p)
                if (const auto* pin = static_cast<TNetItem*>(list->GetItem(p)); !(pin->Inferred && pin->IsAutoGenerated))
                    pins << pin->Id;
        pins.sort();
        parts << part->LogicalDesignator + QStringLiteral(": ") + pins.join(u' ');
    }
    parts.sort();
    return parts.join(u'|');
}

// A pin of the electrical type at (X, Y), its hot spot 10 to the right.
inline QString DrivingPin(const char* Designator, int X, int Y, int Electrical) {
    return QStringLiteral(
               R"({"kind": "component", "designator": "%1", "at": [%2, %3], "bounds": [%2, %3, %2, %3],
        "pins": [{"designator": "1", "at": [%2, %3], "length": 10, "orientation": 0, "electrical": %4}]})")
        .arg(QLatin1String(Designator))
        .arg(X)
        .arg(Y)
        .arg(Electrical);
}

inline TNet* NetHolding(const TSourceDocument& Document, const QString& Id) {
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i)
        for (TNetItem* item : static_cast<TNet*>(Document.Nets.GetItem(i))->AllNetItems)
            if (item->Id == Id) return static_cast<TNet*>(Document.Nets.GetItem(i));
    return nullptr;
}

inline TNetItem* ItemOf(const TNet* Net, const QString& Id) {
    if (Net)
        for (TNetItem* item : Net->AllNetItems)
            if (item->Id == Id) return item;
    return nullptr;
}

} // namespace reader_sch_test
