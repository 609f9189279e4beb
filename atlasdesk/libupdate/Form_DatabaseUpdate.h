// "Update Parameters From Database": the parameters of the project's schematic parts
// compared with the records of the databases their components are linked to; the parts
// with differences go to the parameter editor, whose change order carries the accepted
// values onto the sheets.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QPushButton;

namespace atlasdesk {

class TDatabaseUpdateManager;
class TPart;
class TProject;
class TSetupLibrarySynchFrame;
class TSourceDocument;
class TTableLink;

// The part's differences from the record its table link read, filed in its parameter change
// log; Differences grows by those counted. False when the link has no field mapping.
bool CompareWithDatabaseRecord(TPart& Part, const TTableLink& Link, int32_t& Differences);

class TDatabaseUpdateForm : public TServerDialog {
public:
    TDatabaseUpdateForm(TProject* Project, TSourceDocument* Document, QWidget* Owner = nullptr);
    ~TDatabaseUpdateForm() override;

    TSetupLibrarySynchFrame* SetupPage() const { return FSetup; }
    QCheckBox* Check_CreateLog;
    QPushButton *Button_OK, *Button_Cancel;
    void OKClick();

private:
    TProject* FProject;
    TSourceDocument* FDocument;
    TSetupLibrarySynchFrame* FSetup;
    std::unique_ptr<TDatabaseUpdateManager> FManager;
};

bool RunDatabaseUpdate(TProject* Project, TSourceDocument* Document);
extern std::function<int(TDatabaseUpdateForm& Form)> DatabaseUpdateRunner;

} // namespace atlasdesk
