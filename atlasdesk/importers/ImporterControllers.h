// The workspace's two importers for the importer manager: older design databases (".DDB")
// and OrCAD CIS configurations (".DBC"). Each runs its import wizard, on a file it takes or
// from its start; an importer whose wizard is not part of this program fails with a clear
// message and a failure status, never a false success.
#pragma once

#include <functional>

#include <QString>

#include "rtl/idl/ImporterInterfaces.h"

namespace atlasdesk {

struct TDocKindData {
    QString Kind;
    QString Description;
};

// An importer's wizard: run on a file it takes, and run from the caller's choice of start.
struct TImportWizard {
    QString Name;
    std::function<void(const QString& Path)> ImportFile;
    std::function<void(bool ShowStartPage)> Run;
    int32_t MinimumWidth = 0, MinimumHeight = 0;
};

class TImporterController : public TInterfacedObject<IImporterControllerImpl> {
public:
    TImporterController(QString Name, QString Description, TDocKindData Kind, QString Extension,
                        TImportWizard Wizard);

    QString GetName() override { return FName; }
    QString GetDescription() override { return FDescription; }
    int32_t GetDocKindCount() override { return 1; }
    QString GetDocKind(int32_t Index) override;
    QString GetDocKindDescription(int32_t Index) override;
    QString GetDocKindNote(int32_t) override { return QString(); }
    bool CanImportFile(const QString& Path) override;
    void ImportFile(const QString& Path) override;
    void GetWizardMinimumSize(int32_t& Width, int32_t& Height) override;
    void RunImportWizard(bool Flag, int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
    InterfacePtr<IInterface> CreateImporterObject(int32_t) override { return nullptr; }
    void FreeImporterObject(InterfacePtr<IInterface>& AObject) override { AObject = nullptr; }

private:
    const TDocKindData& Entry(int32_t Index) const;
    [[noreturn]] void WizardMissing() const;

    QString FName, FDescription;
    TDocKindData FKind;
    QString FExtension;
    TImportWizard FWizard;
};

// The module's two controllers, made on first use and kept until the module unloads.
InterfacePtr<IImporterController> OldbaseImporterController();
InterfacePtr<IImporterController> OrcadCISImporterController();

} // namespace atlasdesk
