// The "Compiler Options" page of an embedded project: which compiler its tool chain builds
// with (or which package installs it), and the project's compiler options (EmbeddedBuild.h)
// as controls: the optimisation level, debug information, warnings, defines, include folders
// and further compiler and linker options. "Apply" writes them into the project's options,
// "Defaults" puts the defaults into the controls; the states are the options by name.
#pragma once

#include <vector>

#include "platform/Interfaces.h"
#include "rtl/idl/ToolchainInterfaces.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

class IOptionsStorage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kitwarden {

struct TCompilerOptions;

class TCompilerOptionsForm : public QWidget {
public:
    explicit TCompilerOptionsForm(const QString& ToolchainName);

    void Show(const TCompilerOptions& Options);
    TCompilerOptions Options() const;

    QLabel* Label_Compiler;
    QComboBox* Combo_Optimization;
    QCheckBox* Check_DebugInformation;
    QCheckBox* Check_AllWarnings;
    QLineEdit* Edit_Defines;
    QLineEdit* Edit_IncludePaths;
    QLineEdit* Edit_CompilerArguments;
    QLineEdit* Edit_LinkerArguments;
};

class TCompilerOptionsPage : public TExternalFormOf<IKitwardenOptionDlgImpl> {
public:
    // The project's options are read now and written by "Apply" into the storage it holds.
    TCompilerOptionsPage(IOptionsStorage& Storage, const QString& ToolchainName);

    bool PerformAction(const QString& Action) override;
    void AddOptionListener(const InterfacePtr<IKitwardenOptionListener>& Listener) override;
    QString GetOptionState(const QString& Name) override;
    void SetOptionState(const QString& Value, const QString& Name) override;

    TCompilerOptionsForm& Page() { return *static_cast<TCompilerOptionsForm*>(Form()); }

private:
    InterfacePtr<IOptionsStorage> FStorage;
    std::vector<InterfacePtr<IKitwardenOptionListener>> FListeners;
};

// Writes the options into the project's section of them.
void WriteCompilerOptions(IOptionsStorage& Storage, const TCompilerOptions& Options);

} // namespace kitwarden
