// KiCad schematic bytes through the sheet reader: a located file error is an answer; a
// sheet read holds only objects of its own, pins only inside components, entries only
// inside sheet symbols, and every field's value token is a quoted string of the input, so
// a change order rewrites exactly it (the other tokens are a symbol's unit number, a whole
// number, empty places for new fields, or an object's whole item, which a save of its place
// rewrites within).
#include <cmath>

#include "editors/sch/KicadSchReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckChildren(const sch_editor::TSchSheet& Sheet,
                   const std::vector<InterfacePtr<ISch_BasicContainer>>& Children, ISch_BasicContainer* Owner,
                   int Depth) {
    using namespace sch_editor;
    fuzz::Check(Depth < 4);
    // The object's class found by its kind and confirmed by a cast to it: a cast that fails
    // compares type names, which the fuzzer traces, and a sheet may hold a million pins.
    const auto is = [](ISch_BasicContainer* Object, int32_t Kind, auto* Typed) {
        if (Object->GetState_ObjectId() != Kind) return false;
        fuzz::Check(dynamic_cast<decltype(Typed)>(Object) != nullptr);
        return true;
    };
    for (const auto& child : Children) {
        fuzz::Check(Sheet.Live.count(static_cast<IInterface*>(child.Get())) == 1);
        if (is(child.Get(), sch::ePin, static_cast<TSchPin*>(nullptr)))
            fuzz::Check(is(Owner, sch::eSchComponent, static_cast<TSchComponent*>(nullptr)));
        else if (is(child.Get(), sch::eSheetEntry, static_cast<TSchSheetEntry*>(nullptr)))
            fuzz::Check(is(Owner, sch::eSheetSymbol, static_cast<TSchSheetSymbol*>(nullptr)));
        else if (is(child.Get(), sch::eSchComponent, static_cast<TSchComponent*>(nullptr))) {
            // The pins are made as anything that reaches them makes them.
            static_cast<TSchComponent*>(child.Get())->MakePins();
            CheckChildren(Sheet, static_cast<TSchComponent*>(child.Get())->Children, child.Get(), Depth + 1);
        } else if (is(child.Get(), sch::eSheetSymbol, static_cast<TSchSheetSymbol*>(nullptr)))
            CheckChildren(Sheet, static_cast<TSchSheetSymbol*>(child.Get())->Children, child.Get(),
                          Depth + 1);
        else
            // No other object is a pin, an entry or a container of this editor.
            fuzz::Check(!dynamic_cast<TSchPin*>(child.Get()) && !dynamic_cast<TSchSheetEntry*>(child.Get()) &&
                        !dynamic_cast<TSchComponent*>(child.Get()) &&
                        !dynamic_cast<TSchSheetSymbol*>(child.Get()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace sch_editor;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    InterfacePtr<TSchSheet> sheet;
    try {
        sheet = ReadKicadSheet(QStringLiteral("/fuzz/input.kicad_sch"), bytes);
    } catch (const EFileError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("input.kicad_sch: line ")));
        return 0;
    }
    fuzz::Check(sheet->Bytes == bytes);
    CheckChildren(*sheet, sheet->Children, sheet.Get(), 0);
    // An atom that is a whole number is a symbol's unit number ("2", "+2", "2.0"), which an
    // annotation rewrites.
    const auto unitNumber = [&](const TFileToken& Token) {
        bool number = false;
        const double value = bytes.mid(Token.Begin, Token.End - Token.Begin).toDouble(&number);
        return Token.Begin < Token.End && number && value >= 1 && value <= 1000 && value == std::floor(value);
    };
    for (const TFileToken* token : sheet->Tokens)
        fuzz::Check(
            token->End <= uint32_t(bytes.size()) &&
            (token->Begin == token->End || // a place for a new field
             (token->Begin + 2 <= token->End && bytes[token->Begin] == '"' && bytes[token->End - 1] == '"') ||
             (token->Begin + 2 <= token->End && bytes[token->Begin] == '(' && bytes[token->End - 1] == ')') ||
             unitNumber(*token)));
    return 0;
}
