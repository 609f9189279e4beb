/*
 * Adapts two import wizards to one controller class whose instances differ just in the data given
 * to the constructor. The factory functions at the end bind names, an extension and two callbacks;
 * calls then arrive through the interface, a path is matched against the extension, and the
 * fitting callback opens the wizard. An empty callback means the wizard cannot run and is turned
 * into an exception before it would be called.
 */
#include "atlasdesk/importers/ImporterControllers.h"

#include <QFileInfo>

#include "atlasdesk/importers/ImportDDBForm.h"
#include "atlasdesk/importers/OrcadCISImporter.h"
#include "platform/Exception.h"

namespace atlasdesk {

TImporterController::TImporterController(QString Name, QString Description, TDocKindData Kind,
                                         QString Extension, TImportWizard Wizard)
    : FName(std::move(Name))
    , FDescription(std::move(Description))
    , FKind(std::move(Kind))
    , FExtension(std::move(Extension))
    , FWizard(std::move(Wizard)) {}

const TDocKindData& TImporterController::Entry(int32_t Index) const {
    // The sole valid index is 0, matching the count of 1 that GetDocKindCount reports.
    if (Index != 0)
        throw EListError(QStringLiteral("The importer %1 has no document kind %2.").arg(FName).arg(Index));
    return FKind;
}

QString TImporterController::GetDocKind(int32_t Index) {
    return Entry(Index).Kind;
}

QString TImporterController::GetDocKindDescription(int32_t Index) {
    return Entry(Index).Description;
}

bool TImporterController::CanImportFile(const QString& Path) {
    const QString suffix = QFileInfo(Path).suffix();
    // QFileInfo gives the suffix without its dot, so "Board.ddb" yields "ddb", becomes ".ddb" and
    // matches ".DDB".
    return !suffix.isEmpty() && (u'.' + suffix).compare(FExtension, Qt::CaseInsensitive) == 0;
}

void TImporterController::WizardMissing() const {
    throw Exception(QStringLiteral("The %1 is not available in this program.").arg(FWizard.Name));
}

void TImporterController::ImportFile(const QString& Path) {
    // A path of another extension returns quietly, before the test for a missing wizard can throw.
    if (!CanImportFile(Path)) return;
    if (!FWizard.ImportFile) WizardMissing();
    FWizard.ImportFile(Path);
}

void TImporterController::GetWizardMinimumSize(int32_t& Width, int32_t& Height) {
    // Zeroed first, so the caller's variables are defined even when the next line throws.
    Width = Height = 0;
    if (!FWizard.Run) WizardMissing();
    Width = FWizard.MinimumWidth;
    Height = FWizard.MinimumHeight;
}

// The position and size are ignored; the flag alone reaches the wizard, as its choice of start
// page.
void TImporterController::RunImportWizard(bool Flag, int32_t, int32_t, int32_t, int32_t) {
    if (!FWizard.Run) WizardMissing();
    FWizard.Run(Flag);
}

InterfacePtr<IImporterController> OldbaseImporterController() {
    static const InterfacePtr<IImporterController> controller(new TImporterController(
        QStringLiteral("Oldbase"), QStringLiteral("Oldbase DDB Files"),
        {QStringLiteral("DDB"), QStringLiteral("Oldbase DDB (*.DDB)")}, QStringLiteral(".DDB"),
        {QStringLiteral("design database import wizard"),
         [](const QString& Path) { RunDDBImportWizard({Path}, false); },
         [](bool ShowStartPage) { RunDDBImportWizard({}, ShowStartPage); }, 680, 520}));
    return controller;
}

InterfacePtr<IImporterController> OrcadCISImporterController() {
    static const InterfacePtr<IImporterController> controller(new TImporterController(
        QStringLiteral("OrcadCIS"), QStringLiteral("Orcad CIS Configuration Files and Libraries"),
        {QStringLiteral("ORCAD7_CIS"),
         QStringLiteral("Orcad CIS Config File (*.DBC), Orcad Library Files (*.OLB, *.LLB)")},
        QStringLiteral(".DBC"),
        {QStringLiteral("Orcad CIS Import Wizard"),
         [](const QString& Path) { ShowOrcadCISImportWizard(Path, false); },
         [](bool ShowStartPage) { ShowOrcadCISImportWizard(QString(), ShowStartPage); }, 640, 460}));
    return controller;
}

} // namespace atlasdesk
