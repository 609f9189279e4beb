// The workspace runtime unit: answers about violation types and error levels, variant
// helpers over the model interfaces, the strings adapter, harness identifiers, and the
// binders through which a plug-in reaches the workspace plug-in and the host's client.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Color.h"
#include "platform/Interfaces.h"
#include "platform/Set.h"
#include "platform/StringList.h"
#include "platform/WinTypes.h"
#include "rtl/idl/WorkspaceInterfaces.h"

class IServerDocumentView;

// One violation kind: how it is reported by default, its group and the text naming it.
struct TViolationTypeDescription {
    TErrorLevel DefaultLevel;
    TErrorGroup Group;
    QString Description;
};

// Every compilation stage, error level and error kind, and the system parameters a
// document carries (0 to the image path, and the project's name).
extern const TSet<TCompilationStage> cAnyCompilationStage;
extern const TSet<TErrorLevel> cAnyErrorLevel;
extern const TSet<TErrorKind> cAnyErrorKind;
extern const TSet<int32_t> cDocumentSystemParameters;

// The table row of the kind; a value outside the enumeration answers "Unknown Violation",
// group misc and level warning.
void GetViolationTypeInformation(TErrorKind ErrorKind, TViolationTypeDescription& Info);
QString GetViolationTypeDescription(TErrorKind ErrorKind);
TErrorLevel GetViolationTypeDefaultLevel(TErrorKind ErrorKind);
TErrorGroup GetViolationTypeGroup(TErrorKind ErrorKind);

// The colour messages of a level are marked with; black for a value outside the levels.
TColor GetErrorLevelColor(TErrorLevel ErrorLevel);

// "Red Cross" 0, "Gray Box" 1 (any case), else Default.
TVariantGraphics GetVariantGraphicsFromString(const QString& Value, TVariantGraphics Default);

// True when the workspace knows no such document, it has no project, or its project is
// the free-documents project.
bool IsFreeDocument(const QString& Filename);

// The value of the variant's first parameter of that name (any case); false and an empty
// value for a nil variant or no match.
bool GetVariantParameterValue(const InterfacePtr<IProjectVariant>& AProjectVariant,
                              const QString& AParameterName, QString& AValue);
// Whether some variant of the project has a parameter of that name (any case).
bool IsVariantParameterName(const InterfacePtr<IProject>& AProject, const QString& AParameterName);

// Hands a string list out as IStrings. The adapter does not own the list, which must
// outlive it.
class TStringsAdapter : public TInterfacedObject<IStringsImpl> {
public:
    explicit TStringsAdapter(const TStringList& AStrings)
        : FStrings(AStrings) {}

    int32_t GetCount() override;
    QString GetItem(int32_t Index) override;
    int32_t IndexOf(const QString& Value) override;

private:
    const TStringList& FStrings;
};

// Harness entry names: prefix "." "{" instance ":" harness-id "}", each part optional.
bool IsHarnessIdString(const QString& S);
QString CleanHarnessItemID(const QString& S);
QString ChainHarnessStrings(const QString& AString1, const QString& AString2);
void ExtractHarnessIdAndInstanceName(const QString& AEntryName, QString& AHarnessId,
                                     QString& AHarnessInstanceName);
bool IsBusConnector(const QString& ADesignItemID);

// The workspace of the workspace plug-in, nil while that module is not loaded in the
// process: it is never loaded from here, and is looked for again on every call until
// found. A failure inside is raised.
InterfacePtr<IWorkspace> GetWorkspace();
// The workspace plug-in's server module as IDQV_ServerInterface; nil without a client or
// when the module does not offer it.
InterfacePtr<IDQV_ServerInterface> DQVServer();
InterfacePtr<IReleaseManager> GetReleaseManager();
// The project of the document the workspace knows under that path; nil otherwise.
InterfacePtr<IProject> GetProjectOfDocument(const QString& ADocPath);

// Client helpers: without a client they do nothing and answer nil or 0.
// Runs a "Server:Process" with bar-separated key=value parameters in a zero-terminated
// buffer of MaxParameterSize bytes, which the process may answer into.
void SendProcessLauncherMessage(const QString& AProcess, char* AParameters, int32_t MaxParameterSize,
                                const InterfacePtr<IServerDocumentView>& AContext);
InterfacePtr<IServerDocumentView> CurrentClientView();
int32_t ClientMainWindowHandle();
// The product's per-user local application data folder, created when missing.
QString LocalApplicationDataFolder();

namespace rt_workspace_testing {
// Forgets the workspace plug-in's handle, so that a test starts unbound.
void ForgetWorkspaceBinding();
// While set, GetWorkspace answers this workspace instead of binding the module.
void SetWorkspaceOverride(const InterfacePtr<IWorkspace>& AWorkspace);
} // namespace rt_workspace_testing
