// One C-to-hardware generation of a code symbol: the symbol's source files go to a compiler
// project of the toolchain module, the compiler's options to the project's option storage,
// the symbol writes its side files into the build folder, and the HDL file the build makes
// is copied into the configuration's output folder. The options are taken out of the
// storage again afterwards; a generation that fails gives back the values they had before.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"

class IHighLevelCodeSymbol;
class IProject;
class ISch_HighLevelCodeSymbol;
class IToolchainCompilerProject;

namespace atlasdesk {

class TDocumentC;
class THighLevelCodeSymbol;
class TProject;
class TProject_OptionStorage;

class THDLGenerator_DocumentC {
public:
    explicit THDLGenerator_DocumentC(TProject* AProject);
    ~THDLGenerator_DocumentC();
    THDLGenerator_DocumentC(const THDLGenerator_DocumentC&) = delete;
    THDLGenerator_DocumentC& operator=(const THDLGenerator_DocumentC&) = delete;

    void Reset();
    // The names and folders of the generation and its compiler project; false when
    // something is missing, a name would leave the output folder, or no compiler project
    // came back.
    bool Prepare(THighLevelCodeSymbol* ASymbol, TDocumentC* ADocument, const QString& AConfigurationName);
    void ClearCompilerOptions();
    // The device of the configuration and its resource files; false without a device.
    bool SetTargetDevice();
    bool SetCompilerOptions();
    // The whole generation; on success GeneratedHdlPath names the file placed.
    bool Generate(THighLevelCodeSymbol* ASymbol, TDocumentC* ADocument, const QString& AConfigurationName);

    // "<BuildFolder>/<entity name in lower case><Extension>".
    QString BuildFile(const QString& Extension) const;

    TProject* Project = nullptr;
    InterfacePtr<IProject> ProjectInterface;
    THighLevelCodeSymbol* Symbol = nullptr;
    TDocumentC* Document = nullptr;
    TProject_OptionStorage* Storage = nullptr;
    InterfacePtr<IToolchainCompilerProject> CompilerProject;
    // Each path in quotes, one each (ignoring case), in the order added.
    QStringList SourceFiles;
    QString EntityName;
    QString ConfigurationName;
    QString DocumentFileName;
    QString OutputPath;
    QString ConfigurationFolder;
    QString BuildFolder;
    QString GeneratedHdlPath;

private:
    InterfacePtr<ISch_HighLevelCodeSymbol> SchematicSymbol() const;
    void AddSourceFile(const QString& Path);
    // The values the compiler's options had before the generation (nothing: absent).
    std::vector<std::pair<std::pair<QString, QString>, std::optional<QString>>> FSavedOptions;
    void SaveOptions();
    void RestoreOptions();
};

// An error of the C compile in the message list, for the document of that file name.
void ReportCCompilerError(const QString& Document, const QString& Text);

// Whether the text may name a folder inside another: not empty, no "." or "..", no
// separators and no drive.
bool IsPlainFolderName(const QString& Name);

} // namespace atlasdesk
