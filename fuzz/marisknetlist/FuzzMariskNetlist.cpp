// Marisk netlist bytes through the reader in whichever dialect they choose: the dialect is
// one of the four, every net kept has items, every item is a pin of a part of the
// document located on a line of the input, and every rule is scoped to a net. The same
// bytes read from a file, a block of lines at a time, make the same model as their lines.
#include "atlasdesk/documents/ReaderMariskNetlist.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/binding/Rt_Dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    // "Invalid Netlist File" is an answer, not a box to wait on.
    static const bool answered = (SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); }), true);
    (void)answered;
    TDocumentMariskNetlist document(nullptr, QStringLiteral("/fuzz/Input.NET"));
    int32_t lines = 0;
    {
        TReader_MariskNetlist reader(&document);
        reader.Lines.SetText(fuzz::Text(Data, Size));
        lines = reader.Lines.Count();
        reader.ReadLines();
        fuzz::Check(reader.Dialect <= eMariskDialect_Comma);
    }
    const auto onALine = [lines](const TConnective& Object) {
        return Object.LocationX == 1 && Object.LocationY >= 1 && Object.LocationY <= lines;
    };
    for (int32_t i = 0; i < document.Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(document.Nets.GetItem(i));
        fuzz::Check(!net->AllNetItems.empty() && onALine(*net));
        for (TNetItem* item : net->AllNetItems)
            fuzz::Check(item->ObjectId == eIdPin && item->Part && document.Parts.IndexOf(item->Part) >= 0 &&
                        !item->Id.isEmpty() && onALine(*item));
    }
    for (int32_t i = 0; i < document.Parts.GetCount(); ++i)
        fuzz::Check(onALine(*static_cast<TPart*>(document.Parts.GetItem(i))));
    for (int32_t i = 0; i < document.Rules.GetCount(); ++i)
        fuzz::Check(static_cast<TLogicalRule*>(document.Rules.GetItem(i))
                        ->Scope1Expression.startsWith(QStringLiteral("InNet('")));
    // What the file's read must give again: each part with its pins, each net with its
    // items, each rule with its values.
    const auto model = [](TSourceDocument& Document) {
        QStringList out;
        const auto at = [](const TConnective& Object) { return QStringLiteral("@%1").arg(Object.LocationY); };
        for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
            auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
            out << part->LogicalDesignator + u'|' + part->Comment + u'|' + part->GetFootprint() + u'|' +
                       part->UniqueIdPath + u'|' + part->UniqueIdName + at(*part);
            for (int32_t j = 0; j < part->Pins.GetCount(); ++j) {
                auto* pin = static_cast<TNetItem*>(part->Pins.GetItem(j));
                out << QStringLiteral(" %1 %2 ").arg(pin->Id).arg(pin->Electrical) + at(*pin);
            }
        }
        for (int32_t i = 0; i < Document.Nets.GetCount(); ++i) {
            auto* net = static_cast<TNet*>(Document.Nets.GetItem(i));
            QString items;
            for (TNetItem* item : net->AllNetItems)
                items += u' ' + item->Part->LogicalDesignator + u'.' + item->Id;
            out << net->OverrideName + at(*net) + items;
        }
        for (int32_t i = 0; i < Document.Rules.GetCount(); ++i) {
            auto* rule = static_cast<TLogicalRule*>(Document.Rules.GetItem(i));
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 ")
                           .arg(rule->RuleKind)
                           .arg(rule->MaxWidth)
                           .arg(rule->ViaWidth)
                           .arg(rule->Topology)
                           .arg(rule->Priority)
                           .arg(rule->HasRoutingLayers()) +
                       rule->Scope1Expression + at(*rule);
        }
        return out;
    };
    TDocumentMariskNetlist fromFile(
        nullptr, fuzz::WriteScratchFile(QStringLiteral("Input.NET"), fuzz::Bytes(Data, Size)));
    fromFile.ReadModel();
    fuzz::Check(model(fromFile) == model(document));
    fromFile.ClearModel();
    document.ClearModel();
    return 0;
}
