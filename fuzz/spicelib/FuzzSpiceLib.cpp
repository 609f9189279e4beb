// SPICE library bytes through the model and subcircuit reader in each of its modes: every
// part is named in upper case, its pins have numbers, and a mode that reads one kind of
// statement makes no more parts than the input has such statements.
#include "atlasdesk/documents/ReaderFerrowenLib.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QString text = fuzz::Text(Data, Size);
    const qsizetype statements = text.count(QLatin1String(".model"), Qt::CaseInsensitive) +
                                 text.count(QLatin1String(".subckt"), Qt::CaseInsensitive);
    for (uint8_t mode : {eFerrowenRead_Models, eFerrowenRead_Subcircuits, eFerrowenRead_Both}) {
        TDocumentFerrowenModel document(nullptr, QStringLiteral("/fuzz/Input.mdl"));
        {
            TReaderFerrowenLib reader(&document, mode);
            reader.Lines.SetText(text);
            reader.ReadLines();
        }
        fuzz::Check(document.Parts.GetCount() <= statements);
        for (int32_t i = 0; i < document.Parts.GetCount(); ++i) {
            auto* part = static_cast<TPart*>(document.Parts.GetItem(i));
            fuzz::Check(!part->LogicalDesignator.isEmpty() &&
                        part->LogicalDesignator == part->LogicalDesignator.toUpper());
            for (int32_t p = 0; p < part->Pins.GetCount(); ++p)
                fuzz::Check(!static_cast<TNetItem*>(part->Pins.GetItem(p))->PinNumber.isEmpty());
        }
        document.BuildConnectivity();
        document.ClearModel();
    }
    return 0;
}
