/*
 * Compares the parameters of the schematic parts chosen in a setup frame with the records of their
 * linked databases and hands the matched parts to the parameter editor. RunDatabaseUpdate rebuilds
 * the project's update options, runs the form over them and resets them afterwards. Pressing OK
 * finds a table link for each accepted part, and CompareWithDatabaseRecord files the changes in
 * that part's own log. Names already in a log are skipped, so the logs have to be cleared before
 * comparing.
 */
#include "atlasdesk/libupdate/Form_DatabaseUpdate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/bom/ExportToExcel.h"
#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "atlasdesk/dblinks/MessageLogManager.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/Form_ParameterEditor.h"
#include "atlasdesk/libupdate/Frame_SetupLibrarySynch.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/plugin/forms/RT_Forms.h"

namespace atlasdesk {

// RunDatabaseUpdate opens the form through this variable, so a replacement can drive the built
// form itself; the number it returns is taken as the modal result.
std::function<int(TDatabaseUpdateForm& Form)> DatabaseUpdateRunner = [](TDatabaseUpdateForm& Form) {
    return Form.ShowModal();
};

// The result tells whether the link had mappings at all, not whether something differed: a part
// can return true with Differences unchanged.
bool CompareWithDatabaseRecord(TPart& Part, const TTableLink& Link, int32_t& Differences) {
    if (Link.FieldLinks.empty()) return false;
    TParameterChanges& log = *Part.GetParameterChanges();
    const TDatabaseLinkDocument* document = Link.Document;
    for (const auto& mapping : Link.FieldLinks) {
        const QString& name = mapping->ParameterName;
        // Bracketed names stand for the part's own fields ("[None]" among them), not parameters.
        if (name.isEmpty() || name.startsWith(u'[')) continue;
        // A link without a document uses the mapping's own modes as they are.
        const uint8_t add = document ? document->GetEffectiveAddMode(mapping->AddMode) : mapping->AddMode;
        const uint8_t remove =
            document ? document->GetEffectiveRemoveMode(mapping->RemoveMode) : mapping->RemoveMode;
        const uint8_t update =
            document ? document->GetEffectiveUpdateMode(mapping->UpdateMode) : mapping->UpdateMode;
        const QString& value = mapping->CurrentValue;
        const TParameter* parameter = Part.FindParameter(name);
        if (parameter && !parameter->AllowDatabaseSynchronize) continue;
        // A name mapped twice is filed by its first mapping only. Changes left from an earlier run
        // would be skipped here too and not counted, which is why OKClick clears the logs.
        if (log.FindChange(name)) continue;
        if (!parameter) {
            // A parameter the part lacks counts as a difference whatever the mode; the mode only
            // decides the flag passed along. With add mode 3, a value of 10k passes true and an
            // empty value passes false; mode 2 passes true for both.
            ++Differences;
            log.AddChange(name, name, value, true, add == 2 || (add == 3 && !value.isEmpty()), false);
        } else if (value.isEmpty() && remove == 2) {
            ++Differences;
            log.AddChange(name, name, QString(), false, true, false);
        } else {
            // Equal values are filed too but not counted: 10k against 10k adds a change and leaves
            // Differences as it was.
            if (parameter->Value != value) ++Differences;
            log.AddChange(name, name, value, true, update == 2, false);
        }
    }
    return true;
}

TDatabaseUpdateForm::TDatabaseUpdateForm(TProject* Project, TSourceDocument* Document, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FProject(Project)
    , FDocument(Document) {
    setObjectName(QStringLiteral("DatabaseUpdateForm"));
    setWindowTitle(QStringLiteral("Update Parameters From Database"));
    resize(760, 480);
    // The frame is given the Documents of the project's options, so these must be rebuilt before
    // the form is constructed.
    FSetup = new TSetupLibrarySynchFrame(this, Project->DatabaseUpdateOptions().Documents, false, Project);
    FSetup->Load();
    if (Project->ObjectId == eIdProjectLibrary) {
        FSetup->Grid_Components->setColumnHidden(4, true);
        FSetup->Grid_Sheets->headerItem()->setText(1, QStringLiteral("Schematic Library"));
    }
    Check_CreateLog = new QCheckBox(QStringLiteral("Create Log"), this);
    Check_CreateLog->setObjectName(QStringLiteral("Check_CreateLog"));
    Button_OK = new QPushButton(QStringLiteral("&OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    connect(Button_OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check_CreateLog);
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FSetup, 1);
    layout->addLayout(buttons);
    FManager = std::make_unique<TDatabaseUpdateManager>(Project);
}

// Defined here because the header only forward-declares TDatabaseUpdateManager, and the unique_ptr
// needs the complete type to delete it.
TDatabaseUpdateForm::~TDatabaseUpdateForm() = default;

void TDatabaseUpdateForm::OKClick() {
    TDatabaseUpdateProjectOptions& options = FProject->DatabaseUpdateOptions();
    std::vector<TSourceDocument*> documents;
    for (TSourceDocument* document : options.Documents)
        if (document && IsUpdateSheet(FProject, *document)) documents.push_back(document);
    const std::vector<TPart*> components = options.LiveComponents();
    for (TPart* part : components)
        if (std::find(documents.begin(), documents.end(), part->OwnerDocument) != documents.end())
            part->GetParameterChanges()->Clear();

    TMessageLogManager log(Check_CreateLog->isChecked());
    int32_t differences = 0, notFound = 0, total = 0;
    bool cancelled = false;
    // One filter serves both the progress total and the query loop, so the total matches the parts
    // stepped through unless the user cancels.
    const auto accepted = [&](TSourceDocument& Document) {
        std::vector<TPart*> parts;
        if (!options.GetObjectFlag(Document)) return parts;
        for (TPart* part : components)
            if (part->OwnerDocument == &Document && options.IsComponentSelected(*part)) parts.push_back(part);
        return parts;
    };
    for (TSourceDocument* document : documents)
        total += int32_t(accepted(*document).size());
    std::vector<TPart*> found;
    ProgressInit(QStringLiteral("Querying parameters from database..."), total);
    {
        THourGlass busy;
        for (TSourceDocument* document : documents) {
            const std::vector<TPart*> parts = accepted(*document);
            if (parts.empty()) continue;
            log.AddTitle(QStringLiteral("Queries for Sheet: ") + document->FileName(), u'=');
            for (TPart* part : parts) {
                if (cancelled) break;
                log.AddTitle(QStringLiteral("Part: ") + part->GetFullPhysicalDesignatorForDisplay(), u'-');
                // The search is what can set cancelled; nothing else here does, and the checks
                // after this call depend on it.
                TTableLink* link = FManager->FindTableLink(*part, &log, cancelled);
                const bool matched =
                    link && !cancelled && CompareWithDatabaseRecord(*part, *link, differences);
                if (cancelled) {
                    log.AddLine(QStringLiteral("USER CANCELLED"));
                } else if (matched) {
                    found.push_back(part);
                    log.AddFoundMatch(*part);
                } else {
                    // A part without a table link and one whose link has no field mappings both
                    // count as not found.
                    ++notFound;
                    log.AddFailedMatch(*part);
                }
                ProgressStep();
            }
        }
    }
    ProgressFinish();
    // Saved ahead of the cancel check, so a cancelled run still gets its report when logging is
    // on.
    if (log.Enabled()) log.SaveReport(*FProject);
    if (cancelled) return;
    if (notFound > 0)
        ShowInfo(QStringLiteral("Failed to find ") + QString::number(notFound) +
                 QStringLiteral(" parts in the database"));
    // The list handed over holds the matched parts, including those without a difference.
    // Accepting in the editor closes this form with mrOk; otherwise it is shown again.
    if (differences > 0) {
        hide();
        if (EditParameterChanges(FProject, found, true)) {
            done(mrOk);
            return;
        }
        show();
        return;
    }
    ShowInfo(QStringLiteral("There are no differences between the selected components and the database."));
}

bool RunDatabaseUpdate(TProject* Project, TSourceDocument* Document) {
    if (!Project) return false;
    TDatabaseUpdateProjectOptions& options = Project->DatabaseUpdateOptions();
    options.Rebuild(Document);
    int result = mrCancel;
    {
        // The block destroys the form before Reset, because its setup frame was handed the
        // options' Documents.
        TDatabaseUpdateForm form(Project, Document);
        result = DatabaseUpdateRunner(form);
    }
    options.Reset();
    return result == mrOk;
}

} // namespace atlasdesk
