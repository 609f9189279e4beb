#include "rtl/korvo/Rt_FPGAOptions.h"
#include "platform/WholeFile.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "platform/StringList.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"

const QString cFPGAOptionUnspecified = QStringLiteral("Unspecified");

namespace {

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QStringList CommaTextList(const QString& Text) {
    TStringList list;
    list.SetCommaText(Text);
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list[i];
    return result;
}

QString JoinedCommaText(const QStringList& Items) {
    TStringList list;
    for (const QString& item : Items)
        list.Add(item);
    return list.CommaText();
}

// A value put into a command line as one argument, however it is split again.
QString AsWholeArgument(const QString& Value) {
    static const QRegularExpression needsQuotes(QStringLiteral("[\\s\"]"));
    if (!Value.isEmpty() && !Value.contains(needsQuotes)) return Value;
    QString quoted = Value;
    quoted.replace(u'"', QStringLiteral("\"\"\""));
    return u'"' + quoted + u'"';
}

void AppendLines(TStringList& Lines, const QString& Text) {
    TStringList parts;
    parts.SetText(Text);
    for (int i = 0; i < parts.Count(); ++i)
        Lines.Add(parts[i]);
}

} // namespace

// ---- options ----

bool FPGAFilterPasses(const QStringList& Filter, const QString& Name) {
    if (Filter.isEmpty()) return true;
    bool allExclusions = true;
    for (const QString& entry : Filter) {
        const bool exclusion = entry.startsWith(u'!');
        const QString entryName = exclusion ? entry.mid(1) : entry;
        if (SameText(entryName, Name)) return !exclusion;
        allExclusions = allExclusions && exclusion;
    }
    return allExclusions;
}

bool TFPGAOption_Abstract::IsApplicableTo(IDeviceInformation& Device) const {
    return FPGAFilterPasses(FamilyFilter, Device.GetFamilyName()) &&
           FPGAFilterPasses(BaseNameFilter, Device.GetBaseName()) &&
           FPGAFilterPasses(PackageFilter, Device.GetPackageName()) &&
           FPGAFilterPasses(SpeedGradeFilter, Device.GetSpeedGradeName());
}

bool TFPGAOption_Abstract::IsApplicable(const QString& DeviceName) {
    InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!manager) return true;
    InterfacePtr<IDeviceInformation> device = manager->GetDeviceInformation(DeviceName);
    return !device || IsApplicableTo(*device);
}

bool TFPGAOption_Abstract::IsToolVersionApplicable(const QString& Version) {
    if (ToolVersions.isEmpty()) return true;
    for (const QString& version : ToolVersions)
        if (SameText(version, Version)) return true;
    return false;
}

void TFPGAOption_Abstract::CloneBaseInto(TFPGAOption_Abstract& Target) const {
    Target.Section = Section;
    Target.Id = Id;
    Target.Flag = Flag;
    Target.DefaultValue = Value;
    Target.Value = Value;
}

void TFPGAOption_Abstract::AssignTo(TFPGAOption_Abstract& Target) const {
    Target.FamilyFilter = FamilyFilter;
    Target.BaseNameFilter = BaseNameFilter;
    Target.PackageFilter = PackageFilter;
    Target.SpeedGradeFilter = SpeedGradeFilter;
    Target.ToolVersions = ToolVersions;
    Target.Section = Section;
    Target.Id = Id;
    Target.Flag = Flag;
    Target.Kind = Kind;
    Target.DefaultValue = DefaultValue;
    Target.PendingValue = PendingValue;
    Target.Value = Value;
    Target.SequenceNumber = SequenceNumber;
    Target.Tooltip = Tooltip;
    Target.Advanced = Advanced;
    Target.Enabled = Enabled;
    Target.Conditions = Conditions;
}

QString TFPGAOption_Abstract::ChooseText(const std::vector<TFPGAScript>& Entries) const {
    const QString value = GetCommandLineValue();
    if (value.isEmpty()) return QString();
    QString result;
    if (FromProject) {
        for (const TFPGAScript& entry : Entries) {
            if (SameText(entry.Id, value))
                result = entry.Text;
            else if (entry.IsDefault && result.isEmpty())
                result = entry.Text;
        }
        return result;
    }
    for (const TFPGAScript& entry : Entries)
        if (entry.IsDefault) result = entry.Text;
    return result;
}

std::unique_ptr<TFPGAOption_Abstract> TFPGAOption_String::Clone() const {
    auto clone = std::make_unique<TFPGAOption_String>();
    CloneBaseInto(*clone);
    return clone;
}

void TFPGAOption_AbstractNumber::AssignTo(TFPGAOption_Abstract& Target) const {
    TFPGAOption_Abstract::AssignTo(Target);
    if (auto* number = dynamic_cast<TFPGAOption_AbstractNumber*>(&Target)) {
        number->Minimum = Minimum;
        number->Maximum = Maximum;
    }
}

std::unique_ptr<TFPGAOption_Abstract> TFPGAOption_Integer::Clone() const {
    auto clone = std::make_unique<TFPGAOption_Integer>();
    CloneBaseInto(*clone);
    return clone;
}

bool TFPGAOption_Integer::IsValidValue(const QString& Value) const {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    return Value.isEmpty() || integer.match(Value).hasMatch();
}

std::unique_ptr<TFPGAOption_Abstract> TFPGAOption_Real::Clone() const {
    auto clone = std::make_unique<TFPGAOption_Real>();
    CloneBaseInto(*clone);
    return clone;
}

bool TFPGAOption_Real::IsValidValue(const QString& Value) const {
    static const QRegularExpression real(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return Value.isEmpty() || real.match(Value).hasMatch();
}

std::unique_ptr<TFPGAOption_Abstract> TFPGAOption_Boolean::Clone() const {
    auto clone = std::make_unique<TFPGAOption_Boolean>();
    CloneBaseInto(*clone);
    return clone;
}

void TFPGAOption_Boolean::AssignTo(TFPGAOption_Abstract& Target) const {
    TFPGAOption_Abstract::AssignTo(Target);
    if (auto* boolean = dynamic_cast<TFPGAOption_Boolean*>(&Target)) boolean->Values = Values;
}

bool TFPGAOption_Boolean::IsValidValue(const QString& Value) const {
    return SameText(Value, QStringLiteral("True")) || SameText(Value, QStringLiteral("False"));
}

QString TFPGAOption_Boolean::GetValues() const {
    return JoinedCommaText(Values);
}

QString TFPGAOption_Boolean::GetCommandLineValue() const {
    if (Values.size() < 2) return Value;
    return SameText(Value, QStringLiteral("True")) ? Values[1] : Values[0];
}

std::unique_ptr<TFPGAOption_Abstract> TFPGAOption_Enum::Clone() const {
    auto clone = std::make_unique<TFPGAOption_Enum>();
    CloneBaseInto(*clone);
    return clone;
}

void TFPGAOption_Enum::AssignTo(TFPGAOption_Abstract& Target) const {
    TFPGAOption_Abstract::AssignTo(Target);
    if (auto* enumeration = dynamic_cast<TFPGAOption_Enum*>(&Target)) enumeration->Values = Values;
}

bool TFPGAOption_Enum::IsValidValue(const QString& Value) const {
    for (const QString& value : Values)
        if (SameText(value, Value)) return true;
    return false;
}

QString TFPGAOption_Enum::GetValues() const {
    return JoinedCommaText(Values);
}

// ---- the option set ----

TFPGAOptions::TFPGAOptions() = default;
TFPGAOptions::~TFPGAOptions() = default;

TFPGAOption_Abstract* TFPGAOptions::Items(int32_t Index) const {
    if (Index < 0 || Index >= Count())
        throw EFPGAOptionError(
            QStringLiteral("Option index %1 out of range (0 to %2)").arg(Index).arg(Count() - 1));
    return FOptions[size_t(Index)].get();
}

TFPGAOption_Abstract* TFPGAOptions::FindById(const QString& Id) const {
    for (const auto& option : FOptions)
        if (SameText(option->Id, Id)) return option.get();
    return nullptr;
}

TFPGAOption_Abstract* TFPGAOptions::Add(std::unique_ptr<TFPGAOption_Abstract> Option) {
    if (Numbering) Option->SequenceNumber = FNextSequenceNumber++;
    FOptions.push_back(std::move(Option));
    return FOptions.back().get();
}

namespace {
template <class T>
T* AddNew(TFPGAOptions& Options, std::unique_ptr<T> Option, const QString& Section, const QString& Id,
          const QString& Flag, const QString& Default) {
    Option->Section = Section;
    Option->Id = Id;
    Option->Flag = Flag;
    Option->DefaultValue = Default;
    Option->Value = Default;
    Option->PendingValue = Default;
    return static_cast<T*>(Options.Add(std::move(Option)));
}
} // namespace

TFPGAOption_Boolean* TFPGAOptions::AddBoolean(const QString& Section, const QString& Id, const QString& Flag,
                                              const QString& Default, const QString& Values) {
    auto option = std::make_unique<TFPGAOption_Boolean>();
    option->Values = CommaTextList(Values);
    return AddNew(*this, std::move(option), Section, Id, Flag, Default);
}

TFPGAOption_String* TFPGAOptions::AddString(const QString& Section, const QString& Id, const QString& Flag,
                                            const QString& Default) {
    return AddNew(*this, std::make_unique<TFPGAOption_String>(), Section, Id, Flag, Default);
}

TFPGAOption_Enum* TFPGAOptions::AddEnum(const QString& Section, const QString& Id, const QString& Flag,
                                        const QString& Default, const QString& Values) {
    auto option = std::make_unique<TFPGAOption_Enum>();
    option->Values = CommaTextList(Values);
    return AddNew(*this, std::move(option), Section, Id, Flag, Default);
}

TFPGAOption_Integer* TFPGAOptions::AddInteger(const QString& Section, const QString& Id, const QString& Flag,
                                              const QString& Default, const QString& Minimum,
                                              const QString& Maximum) {
    auto option = std::make_unique<TFPGAOption_Integer>();
    option->Minimum = Minimum;
    option->Maximum = Maximum;
    return AddNew(*this, std::move(option), Section, Id, Flag, Default);
}

TFPGAOption_Real* TFPGAOptions::AddReal(const QString& Section, const QString& Id, const QString& Flag,
                                        const QString& Default, const QString& Minimum,
                                        const QString& Maximum) {
    auto option = std::make_unique<TFPGAOption_Real>();
    option->Minimum = Minimum;
    option->Maximum = Maximum;
    return AddNew(*this, std::move(option), Section, Id, Flag, Default);
}

void TFPGAOptions::Clear() {
    FOptions.clear();
}

QString TFPGAOptions::GetParameterString() const {
    QString result;
    for (const auto& option : FOptions)
        result += u'|' + option->AsParameter();
    return result;
}

void TFPGAOptions::SetFromParameterString(const QString& S) {
    for (const auto& option : FOptions) {
        QString value;
        if (GetState_ParameterFromString(S, option->Id, value)) option->Value = value;
    }
}

void TFPGAOptions::LoadFromProject(IProject* Project, const QString& SectionKey) {
    if (!Project) return;
    InterfacePtr<IOptionsStorage> storage = Project->DM_OptionsStorage();
    if (!storage) return;
    for (const auto& option : FOptions) {
        option->FromProject = false;
        const QString stored = storage->GetExternalParameterValue(SectionKey, option->Id, QString());
        if (!stored.isEmpty()) {
            option->Value = stored;
            option->FromProject = true;
        } else {
            option->Value = option->DefaultValue;
        }
        option->PendingValue = option->Value;
    }
    AdvancedOptionsEnabled = SameText(
        storage->GetExternalParameterValue(SectionKey, QStringLiteral("AdvancedOptionsEnabled"), QString()),
        QStringLiteral("True"));
}

void TFPGAOptions::SaveToProject(IProject* Project, const QString& SectionKey) const {
    if (!Project) return;
    InterfacePtr<IOptionsStorage> storage = Project->DM_OptionsStorage();
    if (!storage) return;
    storage->BeginUpdate();
    try {
        for (const auto& option : FOptions) {
            if (option->Store)
                storage->AddExternalParameter(SectionKey, option->Id, option->Value);
            else
                storage->DeleteExternalParameter(SectionKey, option->Id);
        }
        storage->DeleteExternalParameter(SectionKey, QStringLiteral("AdvancedOptionsEnabled"));
        storage->AddExternalParameter(SectionKey, QStringLiteral("AdvancedOptionsEnabled"),
                                      AdvancedOptionsEnabled ? QStringLiteral("True")
                                                             : QStringLiteral("False"));
    } catch (...) {
        storage->EndUpdate();
        throw;
    }
    storage->EndUpdate();
}

// ---- building lines ----

void TFPGAOptions::CheckValues(const QString& DeviceName) const {
    for (const auto& option : FOptions) {
        // Only values that differ from the file's come from outside.
        if (!option->FromProject && option->Value == option->DefaultValue) continue;
        const bool lineBreak = option->Value.contains(u'\n') || option->Value.contains(u'\r');
        if (lineBreak || !option->IsValidValue(option->Value))
            throw EFPGAOptionError(QStringLiteral("The option \"%1\" has an invalid value \"%2\"")
                                       .arg(option->Id, option->Value));
    }
    Q_UNUSED(DeviceName);
}

namespace {

void ReplaceValueReferences(TStringList& Lines, const std::vector<const TFPGAOption_Abstract*>& Options,
                            bool AsArguments) {
    for (const TFPGAOption_Abstract* option : Options) {
        if (option->Flag.isEmpty()) continue;
        const QString reference = u'$' + option->Flag + QStringLiteral(".Value");
        const QString value = AsArguments ? AsWholeArgument(option->Value) : option->Value;
        for (int i = 0; i < Lines.Count(); ++i)
            if (Lines[i].contains(reference, Qt::CaseInsensitive)) {
                QString line = Lines[i];
                line.replace(reference, value, Qt::CaseInsensitive);
                Lines.Put(i, line);
            }
    }
}

void CutComments(TStringList& Lines, const QString& Marker) {
    if (Marker.isEmpty()) return;
    for (int i = Lines.Count() - 1; i >= 0; --i) {
        const qsizetype at = Lines[i].indexOf(Marker);
        if (at < 0) continue;
        const QString kept = Lines[i].left(at).trimmed();
        if (kept.isEmpty())
            Lines.Delete(i);
        else
            Lines.Put(i, kept);
    }
}

} // namespace

bool TFPGAOptions::BuildCommandLines(TStringList& Lines, const QString& DeviceName) const {
    CheckValues(DeviceName);
    std::vector<const TFPGAOption_Abstract*> applicable;
    for (const auto& option : FOptions)
        if (option->IsApplicable(DeviceName)) applicable.push_back(option.get());
    if (!CommandHead.isEmpty()) AppendLines(Lines, CommandHead);
    for (const TFPGAOption_Abstract* option : applicable) {
        const QString text = option->GetCommandText().trimmed();
        if (!text.isEmpty()) AppendLines(Lines, text);
    }
    if (!CommandTail.isEmpty()) AppendLines(Lines, CommandTail);
    ReplaceValueReferences(Lines, applicable, false);
    CutComments(Lines, CommentMarker);
    return Lines.Count() > 0;
}

bool TFPGAOptions::BuildScriptLines(TStringList& Lines, const QString& DeviceName) const {
    CheckValues(DeviceName);
    Lines.Clear();
    std::vector<const TFPGAOption_Abstract*> applicable;
    for (const auto& option : FOptions)
        if (option->IsApplicable(DeviceName)) applicable.push_back(option.get());
    Lines.Add(ScriptHead);
    for (const TFPGAOption_Abstract* option : applicable)
        Lines.Add(option->GetScriptText());
    Lines.Add(ScriptTail);
    ReplaceValueReferences(Lines, applicable, true);
    CutComments(Lines, CommentMarker);
    return Lines.Count() > 0;
}

// ---- reading the default-option file ----

namespace {

struct TOptionDraft {
    QString Section, Id, Kind = QStringLiteral("boolean"), Flag, Default, Minimum, Maximum, Values, Tooltip;
    bool Advanced = false;
    QStringList Family, BaseName, Package, SpeedGrade, ToolVersions, Conditions;
    std::vector<TFPGAScript> Scripts, Commands;
};

struct TFileDraft {
    std::vector<TOptionDraft> Options;
    std::optional<QString> ScriptHead, ScriptTail, CommandHead, CommandTail, Comment, CommandFileName;
};

bool Named(const QXmlStreamReader& Reader, const char* Name) {
    return Reader.name().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

QString Attribute(const QXmlStreamReader& Reader, const char* Name) {
    for (const QXmlStreamAttribute& attribute : Reader.attributes())
        if (attribute.name().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
            return attribute.value().toString();
    return QString();
}

QString ElementText(QXmlStreamReader& Reader) {
    return Reader.readElementText(QXmlStreamReader::IncludeChildElements);
}

void ReadOption(QXmlStreamReader& Reader, const QString& Section, TFileDraft& File) {
    TOptionDraft option;
    option.Section = Section;
    option.Id = Attribute(Reader, "id");
    while (Reader.readNextStartElement()) {
        if (Named(Reader, "kind"))
            option.Kind = ElementText(Reader).trimmed();
        else if (Named(Reader, "advanced"))
            option.Advanced = true, Reader.skipCurrentElement();
        else if (Named(Reader, "flag"))
            option.Flag = ElementText(Reader);
        else if (Named(Reader, "default_value"))
            option.Default = ElementText(Reader);
        else if (Named(Reader, "min_value"))
            option.Minimum = ElementText(Reader);
        else if (Named(Reader, "max_value"))
            option.Maximum = ElementText(Reader);
        else if (Named(Reader, "values"))
            option.Values = ElementText(Reader);
        else if (Named(Reader, "device_family"))
            option.Family = CommaTextList(ElementText(Reader));
        else if (Named(Reader, "device_base_name"))
            option.BaseName = CommaTextList(ElementText(Reader));
        else if (Named(Reader, "device_package"))
            option.Package = CommaTextList(ElementText(Reader));
        else if (Named(Reader, "device_speedgrade"))
            option.SpeedGrade = CommaTextList(ElementText(Reader));
        else if (Named(Reader, "tool_version"))
            option.ToolVersions = CommaTextList(ElementText(Reader));
        else if (Named(Reader, "tooltip"))
            option.Tooltip = ElementText(Reader);
        else if (Named(Reader, "option_if"))
            option.Conditions << ElementText(Reader);
        else if (Named(Reader, "script") || Named(Reader, "script_default")) {
            const bool isDefault = Named(Reader, "script_default");
            const QString id = Attribute(Reader, "id");
            option.Scripts.push_back({isDefault, id, ElementText(Reader)});
        } else if (Named(Reader, "command") || Named(Reader, "command_default")) {
            const bool isDefault = Named(Reader, "command_default");
            const QString id = Attribute(Reader, "id");
            option.Commands.push_back({isDefault, id, ElementText(Reader)});
        } else
            Reader.skipCurrentElement();
    }
    File.Options.push_back(std::move(option));
}

TFileDraft ReadOptionFile(const QByteArray& Xml, const QString& Origin) {
    TFileDraft file;
    QXmlStreamReader reader(Xml);
    if (reader.readNextStartElement()) {
        while (reader.readNextStartElement()) {
            if (Named(reader, "section")) {
                const QString section = Attribute(reader, "Id");
                while (reader.readNextStartElement()) {
                    if (Named(reader, "option"))
                        ReadOption(reader, section, file);
                    else
                        reader.skipCurrentElement();
                }
            } else if (Named(reader, "script") || Named(reader, "command")) {
                const bool script = Named(reader, "script");
                const QString pos = Attribute(reader, "pos");
                const QString text = ElementText(reader);
                if (SameText(pos, QStringLiteral("head")))
                    (script ? file.ScriptHead : file.CommandHead) = text;
                else if (SameText(pos, QStringLiteral("tail")))
                    (script ? file.ScriptTail : file.CommandTail) = text;
            } else if (Named(reader, "comment")) {
                file.Comment = ElementText(reader);
            } else if (Named(reader, "command_filename")) {
                file.CommandFileName = ElementText(reader);
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    if (!reader.hasError()) {
        // Anything after the root element must still be well formed.
        while (!reader.atEnd())
            reader.readNext();
    }
    if (reader.hasError())
        throw EFPGAOptionError(QStringLiteral("%1 (line %2, column %3): %4")
                                   .arg(Origin)
                                   .arg(reader.lineNumber())
                                   .arg(reader.columnNumber())
                                   .arg(reader.errorString()));
    return file;
}

} // namespace

void TFPGAOptions::LoadFromFile(const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) return;
    QByteArray xml;
    QString error;
    if (!ReadWholeFile(FileName, xml, error))
        throw EFPGAOptionError(QStringLiteral("Cannot read the option file \"%1\": %2").arg(FileName, error));
    LoadFromXml(xml, FileName);
}

void TFPGAOptions::LoadFromXml(const QByteArray& Xml, const QString& Origin) {
    // Read whole before anything changes: a file that does not parse leaves the set as it was.
    TFileDraft draft = ReadOptionFile(Xml, Origin);
    Clear();
    if (draft.ScriptHead) ScriptHead = *draft.ScriptHead;
    if (draft.ScriptTail) ScriptTail = *draft.ScriptTail;
    if (draft.CommandHead) CommandHead = *draft.CommandHead;
    if (draft.CommandTail) CommandTail = *draft.CommandTail;
    if (draft.Comment) CommentMarker = *draft.Comment;
    if (draft.CommandFileName) CommandFileName = *draft.CommandFileName;
    for (TOptionDraft& d : draft.Options) {
        TFPGAOption_Abstract* option = nullptr;
        const QString kind = d.Kind.toLower();
        if (kind == QLatin1String("boolean"))
            option = AddBoolean(d.Section, d.Id, d.Flag, d.Default, d.Values);
        else if (kind == QLatin1String("integer"))
            option = AddInteger(d.Section, d.Id, d.Flag, d.Default, d.Minimum, d.Maximum);
        else if (kind == QLatin1String("enum"))
            option = AddEnum(d.Section, d.Id, d.Flag, d.Default, d.Values);
        else if (kind == QLatin1String("real"))
            option = AddReal(d.Section, d.Id, d.Flag, d.Default, d.Minimum, d.Maximum);
        else
            option = AddString(d.Section, d.Id, d.Flag, d.Default);
        option->Advanced = d.Advanced;
        option->FamilyFilter = d.Family;
        option->BaseNameFilter = d.BaseName;
        option->PackageFilter = d.Package;
        option->SpeedGradeFilter = d.SpeedGrade;
        option->Conditions = d.Conditions;
        option->ToolVersions = d.ToolVersions;
        option->Scripts = std::move(d.Scripts);
        option->Commands = std::move(d.Commands);
        option->Tooltip = d.Tooltip;
        option->PendingValue = option->Value;
    }
}
