// Constraint file bytes (either layout) through the reader and the board-level compiler:
// any bytes end in groups each with a target kind and constraints with names, ranges
// expand to at most the widest bus, and the compile over them ends.
#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/projects/ConstraintCompiler.h"
#include "atlasdesk/readers/Constraints.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QByteArray text = fuzz::Bytes(Data, Size);
    const QString path = fuzz::WriteScratchFile(QStringLiteral("Input.Constraint"), text);
    TDocumentConstraints document(nullptr, path);
    fuzz::Check(document.Refresh());
    const int64_t lines = text.count('\n') + 1;
    // Per record at most the group, its widest expansion, and the older layout's tokens.
    fuzz::Check(document.GetConstraintGroupCount() <= (lines + text.size()) * (cMaxConstraintBusWidth + 1));
    for (int32_t i = 0; i < document.GetConstraintGroupCount(); ++i) {
        const TConstraintGroup* group = document.GetConstraintGroup(i);
        fuzz::Check(group != nullptr && group->TargetKind >= 0);
        for (int32_t c = 0; c < group->GetConstraintCount(); ++c)
            fuzz::Check(group->GetConstraint(c) && !group->GetConstraint(c)->Name.isEmpty());
        fuzz::Check(group->GetRecordText().startsWith(QStringLiteral("Record=Constraint|TargetKind=")));
    }
    TConstraintGroupList output;
    {
        TConstraint_Compiler compiler(QStringLiteral("Fuzz"), output);
        compiler.AddDocument(&document);
        compiler.Finish();
    }
    for (const auto& group : output)
        fuzz::Check(group && (!group->Inferred || group->TargetKind != eIdPort));
    return 0;
}
