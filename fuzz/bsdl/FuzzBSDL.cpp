// BSDL text from outside through the reader and the whole entity model: any bytes give
// entities (possibly none) or a located syntax error, and every accessor of what was read
// answers without crashing; a boundary register that does not fit fails as a status.
#include "chainwarden/BSDLObjects.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace chainwarden;
    TStringList lines;
    lines.SetText(fuzz::Text(Data, Size));
    TReaderBSDL reader(QStringLiteral("fuzz.bsd"));
    reader.ReadLines(lines);
    fuzz::Check(reader.ErrorFlag() == (reader.ErrorLine() >= 1 || !reader.ErrorMessage().isEmpty()));
    if (reader.ErrorLine() >= 1)
        fuzz::Check(reader.ErrorLine() <= lines.Count() + 1 && reader.ErrorColumn() >= 1);
    for (auto& [name, entity] : reader.Entities()) {
        auto* bsdl = dynamic_cast<TBSDLEntity*>(entity.get());
        fuzz::Check(bsdl != nullptr);
        IBSDLEntity& face = *bsdl;
        int32_t cells = 0;
        if (face.Raw_GetBoundaryCellCount(&cells) == S_OK) {
            fuzz::Check(cells == int32_t(bsdl->BoundaryCells.size()));
            for (int32_t i = 0; i < cells; ++i)
                if (TBoundaryCell* cell = bsdl->BoundaryCells[size_t(i)]) {
                    fuzz::Check(cell->CellNumber == i);
                    (void)cell->Description();
                }
            TStringList report;
            DescribeBSDLEntity(*bsdl, report);
        } else {
            fuzz::Check(!bsdl->BoundaryRegisterRead && bsdl->BoundaryCells.empty());
        }
        for (const auto& pin : bsdl->ScanPins) {
            (void)pin->Description();
            if (pin->Mapping) fuzz::Check(pin->Mapping->ScanPin == pin.get());
        }
        for (const auto& association : bsdl->RegisterAssociations)
            (void)association->Description();
    }
    return 0;
}
