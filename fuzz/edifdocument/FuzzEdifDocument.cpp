// EDIF netlist files from outside as the workspace compiles them: the document reads the
// file through the EDIF parser and turns the top cells into ports, parts with their pins
// and nets joined by their bus labels. A file the parser rejects leaves the document
// empty; every object made belongs to the document, a pin to a part of it; the same file
// read again makes the same model.
#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentEDIF.h"
#include "fuzz/DocumentModelText.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/ModelTestEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    (void)answered;
    testing_support::TModelTestEnvironment env;
    const QString path = fuzz::WriteScratchFile(QStringLiteral("Fuzz.edf"), fuzz::Bytes(Data, Size));
    const auto make = [&](TProject& Project) {
        return CreateDocumentOfKind(eIdDocumentEDIF, &Project, path);
    };
    const QStringList once = fuzz::ReadDocumentModel(make, true);
    fuzz::Check(fuzz::ReadDocumentModel(make, true) == once);
    return 0;
}
