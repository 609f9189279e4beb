// Marisk netlist bytes through the reader in whichever dialect they choose: the dialect is
// one of the four, every net kept has items, every item is a pin of a part of the
// document located on a line of the input, and every rule is scoped to a net.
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
    document.ClearModel();
    return 0;
}
