/*
 * Finds a process by name in one table and calls the matching operation on the document's
 * commands, either to run it or to ask for its state. State calls pass through LongBool flags and
 * fixed char buffers, which are filled from the process state beforehand and copied back
 * afterwards. The second half supplies the import service, which hands out a link document's
 * process object and forwards the wizard requests to free functions. Installing remembers the
 * service that was there before, so that removing can put it back.
 */
#include "atlasdesk/dblinks/DatabaseLinkProcesses.h"

#include <cstring>

#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "atlasdesk/importers/ImportDDBForm.h"
#include "atlasdesk/importers/OrcadCISImporter.h"
#include "atlasdesk/importers/ThirdPartyIP.h"
#include "atlasdesk/libtools/Manage_IntLibMaker.h"
#include "atlasdesk/libtools/Manage_LibToSVN.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "rtl/binding/Rt_ProcessCall.h"

namespace atlasdesk {

namespace {

using TRunEntry = void (IDatabaseLinkCommands::*)(const QString&);
using TStateEntry = void (IDatabaseLinkCommands::*)(const QString&, LongBool&, LongBool&, LongBool&, char*,
                                                    char*);

// A null State marks a process that can run but has no state operation, as SetupPreferences does;
// Run is called without a null check, so each entry needs one.
struct TEntry {
    const char* Process;
    TRunEntry Run;
    TStateEntry State;
};

constexpr TEntry cEntries[] = {
    {"ChangeObject", &IDatabaseLinkCommands::ChangeObject, &IDatabaseLinkCommands::ChangeObjectState},
    {"ClipboardAction", &IDatabaseLinkCommands::ClipboardAction,
     &IDatabaseLinkCommands::ClipboardActionState},
    {"AssignDefaultParameters", &IDatabaseLinkCommands::AssignDefaultParameters,
     &IDatabaseLinkCommands::AssignDefaultParametersState},
    {"SetupPreferences", &IDatabaseLinkCommands::SetupPreferences, nullptr},
    {"DocumentOptions", &IDatabaseLinkCommands::DocumentOptions,
     &IDatabaseLinkCommands::DocumentOptionsState},
    {"EditObject", &IDatabaseLinkCommands::EditObject, &IDatabaseLinkCommands::EditObjectState},
    {"InsertObject", &IDatabaseLinkCommands::InsertObject, &IDatabaseLinkCommands::InsertObjectState},
    {"DeleteObject", &IDatabaseLinkCommands::DeleteObject, &IDatabaseLinkCommands::DeleteObjectState},
};

// The name is compared without regard to case, so "editobject" finds EditObject; an unknown name
// gives null, which both callers treat as nothing to do.
const TEntry* EntryOf(const QString& Process) {
    for (const TEntry& entry : cEntries)
        if (Process.compare(QLatin1String(entry.Process), Qt::CaseInsensitive) == 0) return &entry;
    return nullptr;
}

constexpr int cStateTextCapacity = 256;

} // namespace

void TDatabaseLinkProcesses::Run(const QString& Process, TProcessCall& Call) {
    if (const TEntry* entry = EntryOf(Process))
        (FCommands->*entry->Run)(Call.Parameters().GetState_ToString());
}

void TDatabaseLinkProcesses::State(const QString& Process, const QString& Parameters, TProcessState& State) {
    const TEntry* entry = EntryOf(Process);
    if (!entry || !entry->State) return;
    // LongBool carries true as -1; on the way back any nonzero value counts as true.
    LongBool enabled = State.Enabled ? -1 : 0, checked = State.Checked ? -1 : 0,
             visible = State.Visible ? -1 : 0;
    char caption[cStateTextCapacity] = {};
    char image[cStateTextCapacity] = {};
    // The limit counts UTF-8 bytes: at most 255 are copied, and the zeroed buffer supplies the
    // terminator. The caption has to be put in beforehand because it is read back even when the
    // operation leaves it alone.
    const QByteArray given = State.Caption.toUtf8().left(cStateTextCapacity - 1);
    std::memcpy(caption, given.constData(), size_t(given.size()));
    (FCommands->*entry->State)(Parameters, enabled, checked, visible, caption, image);
    State.Enabled = enabled != 0;
    State.Checked = checked != 0;
    State.Visible = visible != 0;
    State.Caption = QString::fromUtf8(caption);
    // The image buffer starts empty, so an operation that writes no image keeps the file already
    // in the state.
    if (image[0]) State.ImageFile = QString::fromUtf8(image);
}

namespace {

class TImportService : public TInterfacedObject<IImportService> {
public:
    InterfacePtr<IDocumentProcesses>
    DatabaseLinkProcesses(const InterfacePtr<IServerDocument>& Document) override {
        TDatabaseLinkDocument* link = TDatabaseLinkDocument::FromDocument(Document.Get());
        return link ? InterfacePtr<IDocumentProcesses>(&link->Processes()) : nullptr;
    }
    void RunDesignDatabaseImportWizard(QStringList Files) override { RunDDBImportWizard(Files, true); }
    void RunOrcadImportWizard() override { ShowOrcadCISImportWizard(QString(), true); }
    void RunThirdPartyIPWizard() override { RunThirdPartyCoreImport(); }
    void RunSplitLibraries() override { RunLibrarySplitter(); }
    // The qualifier is needed: inside the class the bare name means this method, which would then
    // call itself without end.
    void RunLibraryToSVN(const QString& Parameters) override { atlasdesk::RunLibraryToSVN(Parameters); }
    void RunIntLibMaker(const QString& Parameters) override { atlasdesk::RunIntLibMaker(Parameters); }
};

InterfacePtr<IImportService> gService;
IImportService* gPrevious = nullptr;

} // namespace

void InstallImportService() {
    gService = InterfacePtr<IImportService>(new TImportService);
    gPrevious = SetImportService(gService.Get());
}

void RemoveImportService() {
    // The former service returns only while ours is still the current one; a service set later by
    // someone else stays in place.
    if (ImportService() == gService.Get()) SetImportService(gPrevious);
    gService = nullptr;
}

} // namespace atlasdesk
