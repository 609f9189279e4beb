// A project's schematic annotation settings: the order parts are processed in, the
// parameters that put parts into one package, how board-level designators are formed, and
// per sheet instance whether and how it is annotated. Kept in the project file's section
// "Annotate".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

class TCustomIniFile;

namespace atlasdesk {

class TPhysicalAnnotateOption {
public:
    QString UniqueIDPath;
    QString DocumentName;
    bool IsEnabled = true;
    uint8_t SelectionScope = 0; // TAnnotationScope
    int32_t Order = -1;
    bool IndexEnabled = false;
    int32_t IndexStartValue = 1;
    QString Suffix;
    bool operator==(const TPhysicalAnnotateOption&) const = default;
};

class TAnnotateOptions {
public:
    TAnnotateOptions();
    // The project file's section of these options.
    static const QString& Section();

    uint8_t SortOrder = 3;
    // Copied by Assign, never stored in the project file.
    uint8_t CompleteExistingPackages = 0;
    QString PhysicalNamingFormat = QStringLiteral("$Component_$RoomName");
    uint8_t GlobalIndexSortOrder = 3;

    struct TMatchParameter {
        QString Name;
        bool Strict = true;
        bool operator==(const TMatchParameter&) const = default;
    };
    // Duplicates are allowed.
    void AddMatchParameter(const QString& Name, bool Strict);
    // False, with an empty name and strict set, outside the list.
    bool GetMatchParameter(int32_t Index, QString& Name, bool& Strict) const;
    int32_t MatchParameterCount() const { return int32_t(FMatchParameters.size()); }
    void ClearMatchParameters() { FMatchParameters.clear(); }

    // The entry of that path and document name (any case), unchanged; else a new one with
    // the values given, appended.
    TPhysicalAnnotateOption* GetOrAddSheetOption(const QString& UniqueIDPath, const QString& DocumentName,
                                                 const QString& Suffix, int32_t IndexStartValue,
                                                 bool IndexEnabled, int32_t Order, uint8_t SelectionScope,
                                                 bool IsEnabled);
    TPhysicalAnnotateOption* FindSheetOption(const QString& UniqueIDPath, const QString& DocumentName) const;
    int32_t SheetOptionCount() const { return int32_t(FSheetOptions.size()); }
    // Nil outside the list.
    TPhysicalAnnotateOption* GetSheetOption(int32_t Index) const;
    void ClearSheetOptions() { FSheetOptions.clear(); }

    // Match parameters are appended to Target's; its sheet options are rebuilt.
    void Assign(TAnnotateOptions& Target) const;
    void Reset();
    // Section "Annotate"; the writer erases the section first, so a removed sheet option or
    // match parameter does not come back.
    void LoadFromIni(const TCustomIniFile& Ini);
    void SaveToIni(TCustomIniFile& Ini) const;

    bool operator==(const TAnnotateOptions& Other) const;

private:
    std::vector<TMatchParameter> FMatchParameters;
    std::vector<std::unique_ptr<TPhysicalAnnotateOption>> FSheetOptions;
};

} // namespace atlasdesk
