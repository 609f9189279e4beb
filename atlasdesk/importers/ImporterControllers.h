// The workspace's two importers for the importer manager: older design databases (".DDB")
// and OrCAD CIS configurations (".DBC"). Their import wizards are not part of this program
// yet: importing a file they take, and running their wizards, fail with a clear message
// and a failure status, never a false success.
#pragma once

#include <QString>

#include "rtl/idl/ImporterInterfaces.h"

namespace atlasdesk {

struct TDocKindData {
    QString Kind;
    QString Description;
};

class TImporterController : public TInterfacedObject<IImporterControllerImpl> {
public:
    TImporterController(QString Name, QString Description, TDocKindData Kind, QString Extension,
                        QString Wizard);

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
    QString FWizard;
};

// The module's two controllers, made on first use and kept until the module unloads.
InterfacePtr<IImporterController> OldbaseImporterController();
InterfacePtr<IImporterController> OrcadCISImporterController();

} // namespace atlasdesk
