// VHDL text from outside through the structural parser: any bytes end in entities or in
// one syntax error that says where it is, and every object made describes itself.
#include "chainwarden/RT_ParseVHDL.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace chainwarden;
    TStringList lines;
    lines.SetText(fuzz::Text(Data, Size));
    TEntityList entities;
    TVHDLParser parser(entities, QStringLiteral("fuzz.vhd"));
    parser.Parse(lines);
    if (!parser.ErrorMessage().isEmpty()) {
        fuzz::Check(parser.ErrorLine() >= 1 && parser.ErrorLine() <= lines.Count() + 1);
        fuzz::Check(parser.ErrorColumn() >= 1);
        fuzz::Check(parser.ErrorMessage().contains(QStringLiteral(" at Line: ")));
    }
    for (auto& [name, entity] : entities) {
        fuzz::Check(name == entity->Name.toUpper());
        for (const auto& port : entity->Ports)
            (void)port->Description(), (void)port->ShortText();
        for (const auto& instance : entity->Instances)
            for (const auto& [formal, element] : instance->PortMaps)
                (void)element->Description();
    }
    return 0;
}
