/*
 * Builds and copies project documents that bring no model objects of their own, and enters four of
 * their classes in the document class table. Each constructor sets the object id after its base is
 * built; for the registered classes it is the same id that keeps their row in the table. Copies
 * come from CreateSameKind, which the generic family routes through a virtual Construct, so a
 * derived class overrides one small factory. The integrated library is the one that acts on a
 * request to edit its properties: it confirms and then extracts.
 */
#include "atlasdesk/documents/PassiveDocuments.h"

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/panels/NewDocumentForm.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

TDocumentCUPL::TDocumentCUPL(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentCUPL;
}

// The copy shares the project pointer and path of this document; nothing read so far is carried
// over, and the caller owns the result.
std::unique_ptr<TSourceDocument> TDocumentCUPL::CreateSameKind() {
    return std::make_unique<TDocumentCUPL>(Project(), FullPath());
}

// The reader is a local object, so the lines it loads are released when this returns.
void TDocumentCUPL::ReadModel() {
    TReaderCUPL reader(this);
    reader.Read();
}

TReaderCUPL::TReaderCUPL(TSourceDocument* ADocument)
    : TAbstractObject(ADocument)
    , FDocument(ADocument) {
    ObjectId = eIdReaderCUPL;
}

void TReaderCUPL::Read() {
    // Emptied first, so that a second Read starts afresh.
    Lines.Clear();
    ReadDocumentLines(FDocument->FullPath(), Lines);
    // The equations name no parts or nets the model would hold: nothing more to read.
}

TDocumentGeneric::TDocumentGeneric(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentGeneric;
}

std::unique_ptr<TDocumentGeneric> TDocumentGeneric::Construct(TProject* AProject, const QString& AFullPath) {
    return std::make_unique<TDocumentGeneric>(AProject, AFullPath);
}

// Construct is virtual: called on a wave document, this returns a TDocumentWave although the
// method is written here once.
std::unique_ptr<TSourceDocument> TDocumentGeneric::CreateSameKind() {
    return Construct(Project(), FullPath());
}

QString TDocumentGeneric::GetObjectKindString() {
    return GetDocumentKindDescription(GetDocumentKind());
}

int32_t TDocumentGeneric::GetImageIndex() {
    // A negative index means not looked up yet. The kind is turned into a picture on the first
    // call and the stored number is answered afterwards, so a later change of kind would not show
    // unless the cache is reset.
    if (CachedImageIndex < 0) CachedImageIndex = ImageIndexForDocumentKind(GetDocumentKind());
    return CachedImageIndex;
}

TDocumentWave::TDocumentWave(TProject* AProject, const QString& AFullPath)
    : TDocumentGeneric(AProject, AFullPath) {
    // Replaces the generic id that the base constructor has just stored.
    ObjectId = eIdDocumentWave;
}

// Without this override CreateSameKind would give a plain TDocumentGeneric for a wave.
std::unique_ptr<TDocumentGeneric> TDocumentWave::Construct(TProject* AProject, const QString& AFullPath) {
    return std::make_unique<TDocumentWave>(AProject, AFullPath);
}

TDocumentLogicAnalyser::TDocumentLogicAnalyser(TProject* AProject, const QString& AFullPath)
    : TDocumentGeneric(AProject, AFullPath) {
    ObjectId = eIdDocumentLogicAnalyser;
}

std::unique_ptr<TDocumentGeneric> TDocumentLogicAnalyser::Construct(TProject* AProject,
                                                                    const QString& AFullPath) {
    return std::make_unique<TDocumentLogicAnalyser>(AProject, AFullPath);
}

TDocumentIntLib::TDocumentIntLib(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentIntegratedLib;
}

std::unique_ptr<TSourceDocument> TDocumentIntLib::CreateSameKind() {
    return std::make_unique<TDocumentIntLib>(Project(), FullPath());
}

// True means that the user agreed and the extraction succeeded; cancelling and a failed extraction
// both answer false.
bool TDocumentIntLib::EditProperties() {
    if (ShowDialogWithCaption(QStringLiteral("Confirm"),
                              QStringLiteral("Extract source libraries of this integrated library?"),
                              mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}) != mrOk)
        return false;
    return OpenLibraryInEditor();
}

// On failure the text filled in by ExtractLibrarySources is shown before false is returned.
bool TDocumentIntLib::OpenLibraryInEditor() {
    QString error;
    if (ExtractLibrarySources(FullPath(), error)) return true;
    ShowDialogWithCaption(QStringLiteral("Error"), error, mtError, TMsgDlgButtons{mbOK});
    return false;
}

void RegisterPassiveDocumentClasses() {
    // The initialiser of a static local runs once, so repeated calls add no second set of rows.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentCUPL, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentCUPL>(p, path);
        });
        RegisterDocumentClass(eIdDocumentIntegratedLib, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentIntLib>(p, path);
        });
        RegisterDocumentClass(eIdDocumentWave, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentWave>(p, path);
        });
        RegisterDocumentClass(eIdDocumentLogicAnalyser, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentLogicAnalyser>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
