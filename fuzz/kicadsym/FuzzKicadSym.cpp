// KiCad symbol library bytes as the schematic editor loads them: a library reads into its
// whole symbols or gives one EFileError naming the library file. Each symbol read shows
// each of its parts that its body can draw, and placed on a sheet it is written into the sheet's file, which
// reads again with one component more.
#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchAddedObjects.h"
#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchLibraryDocument.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr char cSheet[] = "(kicad_sch (version 20211123) (generator fuzz) (paper \"A4\")\n"
                          "  (lib_symbols)\n"
                          "  (sheet_instances (path \"/\" (page \"1\")))\n"
                          ")\n";

size_t Components(const sch_editor::TSchSheet& Sheet) {
    size_t count = 0;
    for (const auto& child : Sheet.Children)
        if (dynamic_cast<sch_editor::TSchComponent*>(child.Get())) ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace sch_editor;
    const QString path = fuzz::WriteScratchFile(QStringLiteral("Fuzz.kicad_sym"), fuzz::Bytes(Data, Size));
    InterfacePtr<TSchLibrary> library;
    try {
        library = ReadSymbolLibrary(path);
    } catch (const EFileError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("Fuzz.kicad_sym:")));
        return 0;
    }
    int placed = 0;
    for (const auto& child : library->Children) {
        auto* component = dynamic_cast<TSchComponent*>(child.Get());
        fuzz::Check(component != nullptr && library->Holds(static_cast<IInterface*>(child.Get())));
        fuzz::Check(component->Parts >= 1);
        // A part whose body cannot be read is refused, and the part shown stays.
        for (int32_t part = std::min(component->Parts, 3); part >= 1; --part) {
            const int32_t before = component->GetState_CurrentPartID();
            try {
                component->SetState_CurrentPartID(part);
                fuzz::Check(component->GetState_CurrentPartID() == part);
            } catch (const EFileError&) {
                fuzz::Check(component->GetState_CurrentPartID() == before);
            }
        }
        if (placed++ >= 2) continue;
        // Placed as the server places a loaded symbol: a copy of its own on a sheet.
        InterfacePtr<TSchComponent> copy = ComponentOfLibrarySymbol(component->LibrarySymbol, 1);
        InterfacePtr<TSchSheet> sheet = ReadKicadSheet(QStringLiteral("/fuzz/Placed.kicad_sch"), cSheet);
        copy->MoveByXY(1000, 1000);
        sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(copy.Get()));
        const QByteArray written = BytesWithAddedObjects(*sheet);
        const InterfacePtr<TSchSheet> again =
            ReadKicadSheet(QStringLiteral("/fuzz/Placed.kicad_sch"), written);
        fuzz::Check(Components(*again) == 1);
    }
    return 0;
}
