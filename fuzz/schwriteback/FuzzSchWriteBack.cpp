// A sheet from outside changed as change orders change it and written back: every symbol's
// designator, value and unit get new values in one write (refused, nothing written, when a
// unit's body cannot be read), and the written file reads again with exactly those values
// (texts with quotes, backslashes, line breaks and letters beyond ASCII included); a sheet
// the reader refuses is left alone.
#include <QFile>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchWriteBack.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace sch_editor;

struct TExpected {
    QString Designator, Value;
    int32_t Unit = 0;
};

std::vector<TSchComponent*> ComponentsOf(const TSchSheet& Sheet) {
    std::vector<TSchComponent*> found;
    for (const auto& child : Sheet.Children)
        if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) found.push_back(component);
    return found;
}

TSchParameter* ValueOf(const TSchComponent& Component) {
    for (const auto& child : Component.Children)
        // The comment is the Value field's copy in the model: the field itself is the file's.
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get());
            field && field->Name == u"Value" && static_cast<ISch_Parameter*>(field) != Component.Comment)
            return field;
    return nullptr;
}

bool Writable(const TFileToken& Token) {
    return Token.Begin < Token.End;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/Changed.kicad_sch");
    QFile::remove(path);
    fuzz::WriteScratchFile(QStringLiteral("Changed.kicad_sch"), fuzz::Bytes(Data, Size));
    InterfacePtr<TSchSheet> sheet;
    try {
        sheet = ReadKicadSheetFile(path);
    } catch (const EFileError&) {
        return 0;
    }
    const std::vector<TSchComponent*> components = ComponentsOf(*sheet);
    std::vector<TFieldEdit> edits;
    std::vector<TExpected> expected(components.size());
    for (size_t i = 0; i < components.size(); ++i) {
        TSchComponent& component = *components[i];
        TExpected& want = expected[i];
        auto* designator = static_cast<TSchDesignator*>(component.Designator);
        want.Designator = designator ? designator->Text : QString();
        if (designator && Writable(designator->Token)) {
            want.Designator = QStringLiteral("U\"%1\\\n\u00e9").arg(i);
            edits.push_back(TFieldEdit{&designator->Token, want.Designator, &designator->Text});
        }
        TSchParameter* value = ValueOf(component);
        want.Value = value ? value->Text : QString();
        if (value && Writable(value->Token)) {
            want.Value = QStringLiteral("(%1 k\u03a9)").arg(i);
            edits.push_back(TFieldEdit{&value->Token, want.Value, &value->Text});
        }
        want.Unit = component.CurrentPartId;
        if (Writable(component.UnitToken)) {
            want.Unit = component.CurrentPartId == 1 ? 2 : 1;
            edits.push_back(
                TFieldEdit{&component.UnitToken, QString::number(want.Unit), &component.UnitText, true});
        }
    }
    if (edits.empty()) return 0;
    // Every field read is a token of its own: the write takes them all, unless a unit's body
    // cannot be read, when nothing is written.
    try {
        WriteFieldEdits(*sheet, edits);
    } catch (const EFileError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("Changed.kicad_sch: unit ")));
        fuzz::Check(ReadKicadSheetFile(path)->Bytes == sheet->Bytes);
        return 0;
    }

    const InterfacePtr<TSchSheet> again = ReadKicadSheetFile(path);
    const std::vector<TSchComponent*> read = ComponentsOf(*again);
    fuzz::Check(read.size() == components.size());
    for (size_t i = 0; i < read.size(); ++i) {
        const auto* designator = static_cast<TSchDesignator*>(read[i]->Designator);
        fuzz::Check((designator ? designator->Text : QString()) == expected[i].Designator);
        const TSchParameter* value = ValueOf(*read[i]);
        fuzz::Check((value ? value->Text : QString()) == expected[i].Value);
        fuzz::Check(read[i]->CurrentPartId == expected[i].Unit);
    }
    return 0;
}
