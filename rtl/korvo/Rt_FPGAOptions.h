// The option set of one vendor tool stage: the options a user may set for the tool, read
// from the tool's default-option file (XML), overridden by the values stored in the design
// project, edited in the options dialog, and expanded into the tool's command-line
// fragments (script lines) and command-file lines for one device.
//
// Default-option file: any root element; its children, in order (names without regard to
// case):
//   <section Id="..."> with <option id="..."> children
//   <script pos="head|tail">, <command pos="head|tail">: text around the options' lines
//   <comment>: the comment marker of command lines; <command_filename>: the command file
// An option's children, each optional: kind (string, boolean, integer, enum, real; missing
// means boolean, an unknown word string), advanced, flag, default_value, min_value,
// max_value, values, device_family, device_base_name, device_package, device_speedgrade,
// tool_version (comma texts; "!" before a filter name excludes it), tooltip, option_if
// (repeatable: "id=value" or "id!=value"), script/script_default and
// command/command_default (attribute id: the value the text belongs to).
//
// Values that come from a stored project are outside input: BuildScriptLines and
// BuildCommandLines refuse an invalid value of its option's kind (EFPGAOptionError naming
// the option), so a stored value never reaches a tool as anything but its own argument.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "platform/Interfaces.h"

class IDeviceInformation;
class IProject;
class TStringList;

RACKMERE_DECLARE_EXCEPTION(EFPGAOptionError, Exception)

struct TFPGAScript {
    bool IsDefault = false;
    QString Id; // the option value this text belongs to
    QString Text;
};

enum TFPGAOptionKind : uint8_t {
    eFPGAOptionKind_String = 0,
    eFPGAOptionKind_Integer = 1,
    eFPGAOptionKind_Boolean = 2,
    eFPGAOptionKind_Enum = 3,
    eFPGAOptionKind_Real = 4,
};

// What the dialog shows for a boolean or enum option that has no explicit setting.
extern const QString cFPGAOptionUnspecified;

class TFPGAOption_Abstract {
public:
    virtual ~TFPGAOption_Abstract() = default;
    TFPGAOption_Abstract(const TFPGAOption_Abstract&) = delete;
    TFPGAOption_Abstract& operator=(const TFPGAOption_Abstract&) = delete;

    // The device's family, base name, package and speed grade each pass their filter; a
    // device the device manager does not know (or no device manager) passes.
    virtual bool IsApplicable(const QString& DeviceName);
    virtual bool IsToolVersionApplicable(const QString& Version);
    // A new option of the same class with this one's section, id and flag, and this one's
    // value as its default and value; nothing else.
    virtual std::unique_ptr<TFPGAOption_Abstract> Clone() const = 0;
    virtual void AssignTo(TFPGAOption_Abstract& Target) const;
    virtual bool IsValidValue(const QString&) const { return true; }
    virtual QString AsParameter() const { return Id + u'=' + Value; }
    virtual QString GetMinimum() const { return QString(); }
    virtual QString GetMaximum() const { return QString(); }
    virtual QString GetValues() const { return QString(); }
    virtual QString GetCommandLineValue() const { return Value; }
    virtual QString GetScriptText() const { return ChooseText(Scripts); }
    virtual QString GetCommandText() const { return ChooseText(Commands); }
    virtual QString GetDefaultValue() const { return DefaultValue; }

    // The filters against one device's description.
    bool IsApplicableTo(IDeviceInformation& Device) const;

    QStringList FamilyFilter, BaseNameFilter, PackageFilter, SpeedGradeFilter;
    QStringList ToolVersions;
    QString DefaultValue;
    QString Section;
    QString Id;
    QString Flag;
    uint8_t Kind = eFPGAOptionKind_String;
    QString PendingValue;
    QString Value;
    int32_t SequenceNumber = -1;
    QString Tooltip;
    bool Store = false;
    bool FromProject = false;
    bool Advanced = false;
    bool Enabled = true;
    QStringList Conditions;
    std::vector<TFPGAScript> Scripts;
    std::vector<TFPGAScript> Commands;

protected:
    explicit TFPGAOption_Abstract(uint8_t AKind)
        : Kind(AKind) {}
    void CloneBaseInto(TFPGAOption_Abstract& Target) const;

private:
    QString ChooseText(const std::vector<TFPGAScript>& Entries) const;
};

class TFPGAOption_String : public TFPGAOption_Abstract {
public:
    TFPGAOption_String()
        : TFPGAOption_Abstract(eFPGAOptionKind_String) {}
    std::unique_ptr<TFPGAOption_Abstract> Clone() const override;

protected:
    using TFPGAOption_Abstract::TFPGAOption_Abstract;
};

class TFPGAOption_AbstractNumber : public TFPGAOption_Abstract {
public:
    void AssignTo(TFPGAOption_Abstract& Target) const override;
    QString GetMinimum() const override { return Minimum; }
    QString GetMaximum() const override { return Maximum; }
    QString Minimum = QStringLiteral("0");
    QString Maximum = QStringLiteral("0");

protected:
    using TFPGAOption_Abstract::TFPGAOption_Abstract;
};

class TFPGAOption_Integer : public TFPGAOption_AbstractNumber {
public:
    TFPGAOption_Integer()
        : TFPGAOption_AbstractNumber(eFPGAOptionKind_Integer) {}
    std::unique_ptr<TFPGAOption_Abstract> Clone() const override;
    bool IsValidValue(const QString& Value) const override;
};

class TFPGAOption_Real : public TFPGAOption_AbstractNumber {
public:
    TFPGAOption_Real()
        : TFPGAOption_AbstractNumber(eFPGAOptionKind_Real) {}
    std::unique_ptr<TFPGAOption_Abstract> Clone() const override;
    bool IsValidValue(const QString& Value) const override;
};

class TFPGAOption_Boolean : public TFPGAOption_Abstract {
public:
    TFPGAOption_Boolean()
        : TFPGAOption_Abstract(eFPGAOptionKind_Boolean) {}
    std::unique_ptr<TFPGAOption_Abstract> Clone() const override;
    void AssignTo(TFPGAOption_Abstract& Target) const override;
    bool IsValidValue(const QString& Value) const override;
    QString GetValues() const override;
    QString GetCommandLineValue() const override;
    QStringList Values; // the display texts for False and for True
};

class TFPGAOption_Enum : public TFPGAOption_String {
public:
    TFPGAOption_Enum()
        : TFPGAOption_String(eFPGAOptionKind_Enum) {}
    std::unique_ptr<TFPGAOption_Abstract> Clone() const override;
    void AssignTo(TFPGAOption_Abstract& Target) const override;
    bool IsValidValue(const QString& Value) const override;
    QString GetValues() const override;
    QStringList Values;
};

class TFPGAOptions {
public:
    TFPGAOptions();
    virtual ~TFPGAOptions();
    TFPGAOptions(const TFPGAOptions&) = delete;
    TFPGAOptions& operator=(const TFPGAOptions&) = delete;

    virtual void SetFromParameterString(const QString& S);
    virtual QString GetParameterString() const;
    virtual TFPGAOption_Abstract* Add(std::unique_ptr<TFPGAOption_Abstract> Option);
    virtual void SaveToProject(IProject* Project, const QString& SectionKey) const;
    virtual void LoadFromProject(IProject* Project, const QString& SectionKey);
    virtual TFPGAOption_Boolean* AddBoolean(const QString& Section, const QString& Id, const QString& Flag,
                                            const QString& Default, const QString& Values);
    virtual TFPGAOption_String* AddString(const QString& Section, const QString& Id, const QString& Flag,
                                          const QString& Default);
    virtual TFPGAOption_Enum* AddEnum(const QString& Section, const QString& Id, const QString& Flag,
                                      const QString& Default, const QString& Values);
    virtual TFPGAOption_Integer* AddInteger(const QString& Section, const QString& Id, const QString& Flag,
                                            const QString& Default, const QString& Minimum,
                                            const QString& Maximum);
    virtual TFPGAOption_Real* AddReal(const QString& Section, const QString& Id, const QString& Flag,
                                      const QString& Default, const QString& Minimum, const QString& Maximum);

    int32_t Count() const { return int32_t(FOptions.size()); }
    TFPGAOption_Abstract* Items(int32_t Index) const;
    TFPGAOption_Abstract* FindById(const QString& Id) const;
    // A missing file changes nothing; a file that does not parse raises EFPGAOptionError
    // (file, line and column) and also leaves the set as it was.
    void LoadFromFile(const QString& FileName);
    // The same from XML text; Origin names it in errors.
    void LoadFromXml(const QByteArray& Xml, const QString& Origin);
    void Clear();
    // Lines for the tool's command file; true when there is at least one.
    bool BuildCommandLines(TStringList& Lines, const QString& DeviceName) const;
    // The tool's command-line fragments, one line per option, with head and tail.
    bool BuildScriptLines(TStringList& Lines, const QString& DeviceName) const;
    // Raises EFPGAOptionError naming the first option whose value is not valid for its kind.
    void CheckValues(const QString& DeviceName) const;

    QString ScriptHead, ScriptTail, CommandHead, CommandTail;
    QString CommentMarker;
    QString CommandFileName;
    bool Numbering = true;
    bool AdvancedOptionsEnabled = false;

private:
    std::vector<std::unique_ptr<TFPGAOption_Abstract>> FOptions;
    int32_t FNextSequenceNumber = 1;
};

// One device filter list: an empty list passes; the first entry equal to the name decides
// ("!" before it excludes); with no equal entry the list passes only when every entry is an
// exclusion.
bool FPGAFilterPasses(const QStringList& Filter, const QString& Name);
