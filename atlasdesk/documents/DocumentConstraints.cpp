/*
 * Loads constraint files into constraint groups, tells when a file must be loaded again, and
 * writes change orders back into its records. Reading turns either file layout into record lines;
 * port and net records become temporary nets so that bus ranges can be expanded, while other
 * records become groups at once. BuildConnectivity then converts the nets into groups, frees them
 * and stamps LastReadTime, so it has to follow the read. Change orders bypass this model: between
 * BeginECO and EndECO they edit a copy of the file's lines, and the saved result reaches the
 * groups only through a later read.
 */
#include "atlasdesk/documents/DocumentConstraints.h"

#include <QFileInfo>

#include "atlasdesk/documents/BusNetExpander.h"
#include "atlasdesk/documents/ConstraintRecordEdits.h"
#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/eco/Modifications.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/StringList.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The tokens of the older layout: blanks, line ends, NUL, commas, parentheses and quotes
// separate; a quoted token runs to the next quote.
class TSettingsTokens {
public:
    explicit TSettingsTokens(QString AText)
        : FText(std::move(AText)) {}
    // False once the end of the text has been reached.
    bool Next(QString& Token) {
        // The quote counts as a separator but must not be skipped here, since it opens a quoted
        // token. Two adjacent quotes give an empty token with a true result, so callers have to
        // tell an empty token from the end of the text.
        Token.clear();
        while (FPos < FText.size() && IsSeparator(FText[FPos]) && FText[FPos] != u'\'')
            ++FPos;
        if (FPos >= FText.size()) return false;
        if (FText[FPos] == u'\'') {
            const qsizetype close = FText.indexOf(u'\'', FPos + 1);
            // Without a closing quote the token takes the rest of the text, and the next call
            // returns false.
            const qsizetype end = close < 0 ? FText.size() : close;
            Token = FText.mid(FPos + 1, end - FPos - 1);
            FPos = close < 0 ? FText.size() : close + 1;
            return true;
        }
        const qsizetype start = FPos;
        // A quote also ends a plain token: abc'd e' gives abc, then d e.
        while (FPos < FText.size() && !IsSeparator(FText[FPos]))
            ++FPos;
        Token = FText.mid(start, FPos - start);
        return true;
    }

private:
    static bool IsSeparator(QChar C) {
        return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == QChar(0) || C == u',' ||
               C == u'(' || C == u')' || C == u'\'';
    }
    QString FText;
    qsizetype FPos = 0;
};

// Cuts at the first semicolon wherever it stands, so a value in a record cannot contain one. A
// line with only a comment comes back empty, which Read skips.
QString StripComment(const QString& Line) {
    const qsizetype comment = Line.indexOf(u';');
    return (comment < 0 ? Line : Line.left(comment)).trimmed();
}

// Into a parameter list: it puts a parameter before those of its name already there, so
// they go in from the last to keep the order written.
void MoveParameters(std::vector<TParameter*>& Parameters, TParametersList& List) {
    for (auto parameter = Parameters.rbegin(); parameter != Parameters.rend(); ++parameter)
        List.Add(*parameter);
    // The list has the parameters now; emptying the vector keeps the caller from deleting them a
    // second time.
    Parameters.clear();
}

// An element net takes its element from its items, which the expander named: analysing it
// afresh would ask the document for every bus prefix of the file.
void TakeElementBusData(TNet& Net) {
    if (Net.AllNetItems.empty()) return;
    // The first item speaks for the whole net. A negative BusIndex on it means the net is no bus
    // element.
    const TNetItem& item = *Net.AllNetItems.front();
    Net.CalculatedName = item.Id;
    Net.BusPrefix = item.BusPrefix;
    Net.BusIndex = item.BusIndex;
    Net.IsBusElement = item.BusIndex >= 0;
}

// Deletes the pointers still in the vector. ReadRecord uses it after TakeParameters, on the path
// where MoveParameters has not emptied the vector.
void FreeParameters(std::vector<TParameter*>& Parameters) {
    for (TParameter*& parameter : Parameters) {
        delete parameter;
        parameter = nullptr;
    }
    Parameters.clear();
}

} // namespace

// An empty Reason adds nothing after the path, not even the blank.
void ReportUnreadableFile(TSourceDocument* Document, const QString& Path, const QString& Reason) {
    auto violation = CreateGenericViolation(Document,
                                            QStringLiteral("File could not be read: ") + Path +
                                                (Reason.isEmpty() ? QString() : u' ' + Reason),
                                            eError_MissingChildDocument);
    TViolation::Submit(std::move(violation));
}

// ---- TDocumentConstraints

TDocumentConstraints::TDocumentConstraints(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentConstraints;
}

std::unique_ptr<TSourceDocument> TDocumentConstraints::CreateSameKind() {
    return std::make_unique<TDocumentConstraints>(Project(), FullPath());
}

void TDocumentConstraints::ClearModel() {
    // Zero lies before any real file time, so NeedsRefresh answers true for an existing file until
    // BuildConnectivity sets the time again.
    LastReadTime = 0;
    TSourceDocument::ClearModel();
}

void TDocumentConstraints::ReadModel() {
    TReaderConstraints reader(this);
    reader.Read();
}

// Relies on the nets ReadModel left in the document; Refresh runs the same two steps itself.
void TDocumentConstraints::CompileModel() {
    BuildConnectivity();
}

TDocumentConstraints::~TDocumentConstraints() = default;

// ---- change orders

void TDocumentConstraints::BeginECO() {
    TStringList lines;
    // A file that does not exist yet is no error: the edits then start from an empty list of
    // lines.
    if (QFileInfo::exists(FullPath())) ReadDocumentLines(FullPath(), lines);
    FEdits = std::make_unique<TConstraintRecordEdits>(lines.ToStringList());
}

void TDocumentConstraints::EndECO() {
    // Moving the edits out first ends the change order on every path. Even if nothing changed or
    // the save throws, FEdits is empty afterwards and ExecuteOwnChange refuses further edits.
    const std::unique_ptr<TConstraintRecordEdits> edits = std::move(FEdits);
    if (!edits || !edits->Changed) return;
    // The file is 8-bit text, one record a line.
    SaveFileAtomically(FullPath(),
                       StringToAnsi(edits->Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    // Read again when next asked, not here: the change order that ends holds the records it
    // changed, and its dialog still shows them.
    LastReadTime = 0;
    // No check is made which configurations use this file; all of the project's are touched.
    if (Project())
        for (int32_t i = 0; i < Project()->GetConfigurationCount(); ++i)
            Project()->GetConfiguration(i)->Touch();
}

// In any mode but eECO_PerformAction this only answers whether the object is a constraint group,
// and leaves the records alone.
bool TDocumentConstraints::AddObjectByECO(TECO_Mode Mode, TConnective* Object) {
    auto* group = dynamic_cast<TConstraintGroup*>(Object);
    if (!group) return false;
    if (Mode == eECO_PerformAction && FEdits)
        FEdits->AddRecord(group->GetTargetKindString(), group->TargetId);
    return true;
}

// First reduces the modification to a group, an optional parameter and one of three edits, then
// applies it to the record found by target kind and id. The model objects are not altered here. A
// false result means the change is of another sort, lacks its group or parameter, or could not be
// made.
bool TDocumentConstraints::ExecuteOwnChange(TModification& Modification, TECO_Mode Mode) {
    // The cast gives null for a null object as well as for one of another class, so the single
    // test after the chain covers both.
    const auto groupOf = [](TConnective* Object) { return dynamic_cast<TConstraintGroup*>(Object); };
    TConstraintGroup* group = nullptr;
    TParameter* parameter = nullptr;
    enum TEdit { remove, set, unset } action = set;
    if (auto* m = dynamic_cast<TModification_AddObject*>(&Modification)) {
        return AddObjectByECO(Mode, m->Object);
    } else if (auto* m = dynamic_cast<TModification_RemoveObject*>(&Modification)) {
        group = groupOf(m->Object);
        action = remove;
    } else if (auto* m = dynamic_cast<TModification_AddMember*>(&Modification)) {
        group = groupOf(m->TargetContainer);
        parameter = dynamic_cast<TParameter*>(m->Member);
        action = set;
    } else if (auto* m = dynamic_cast<TModification_RemoveMember*>(&Modification)) {
        group = groupOf(m->Container);
        parameter = dynamic_cast<TParameter*>(m->Member);
        action = unset;
    } else if (auto* m = dynamic_cast<TModification_ChangeObject*>(&Modification);
               m && Modification.Kind() == eModification_ChangeParameterValue) {
        group = groupOf(m->Reference);
        parameter = dynamic_cast<TParameter*>(m->Object);
        action = set;
    } else {
        return false;
    }
    // Removing a whole record needs no parameter; setting or unsetting a value does.
    if (!group || (action != remove && !parameter)) return false;
    // Other modes stop here, after the operands are checked but before FEdits is needed, so a
    // change can be tested without BeginECO.
    if (Mode != eECO_PerformAction) return true;
    if (!FEdits) return false;
    const QString kind = group->GetTargetKindString();
    switch (action) {
    case remove:
        return FEdits->RemoveRecord(kind, group->TargetId);
    case set:
        // A parameter that is not renamed has an empty NewName and is written under its present
        // name.
        FEdits->SetValue(kind, group->TargetId,
                         parameter->NewName.isEmpty() ? parameter->Name : parameter->NewName,
                         parameter->NewValue);
        return true;
    case unset:
        return FEdits->RemoveValue(kind, group->TargetId, parameter->Name);
    }
    return false;
}

// Compares the last read with the later of the editor's change and the file's time on disk. If the
// file is missing only DateModified counts, and equal times count as up to date.
bool TDocumentConstraints::NeedsRefresh() {
    double modified = DateModified;
    const QFileInfo file(FullPath());
    if (file.exists()) modified = std::max(modified, TDateTime::FromQDateTime(file.lastModified()).Value);
    return LastReadTime < modified;
}

bool TDocumentConstraints::Refresh() {
    if (!NeedsRefresh()) return false;
    // Clearing has to come first: it resets LastReadTime, which BuildConnectivity sets at the end,
    // and without it the new groups would join the old ones.
    ClearModel();
    ReadModel();
    BuildConnectivity();
    return true;
}

TConstraintGroup* TDocumentConstraints::GetConstraintGroup(int32_t Index) const {
    return static_cast<TConstraintGroup*>(ConstraintGroups.GetItem(Index));
}

// Makes one group per matching net item, copying what it needs because nets and items are freed at
// the end. Groups of other kinds were already added by ReadRecord, so group indexes do not follow
// the order of the file. A second call without a new read finds no nets and adds nothing.
void TDocumentConstraints::BuildConnectivity() {
    // The reader refreshed every net from its items.
    const auto groupsOfKind = [this](int32_t ItemKind, int32_t GroupKind, bool WithInferred) {
        for (int32_t n = 0; n < Nets.GetCount(); ++n) {
            auto* net = static_cast<TNet*>(Nets.GetItem(n));
            if (!net) continue;
            for (TNetItem* item : net->AllNetItems) {
                if (item->ObjectId != ItemKind || (!WithInferred && item->Inferred)) continue;
                auto group = std::make_unique<TConstraintGroup>(this);
                group->TargetKind = GroupKind;
                group->TargetId = item->Id;
                group->LocationX = item->LocationX;
                group->LocationY = item->LocationY;
                group->BusIndex = net->BusIndex;
                group->BusPrefix = net->GetBusPrefix();
                group->Inferred = item->Inferred;
                if (item->HasParameterList()) {
                    std::vector<TParameter*> parameters;
                    for (int32_t p = 0; p < item->GetParameters()->GetCount(); ++p)
                        parameters.push_back(static_cast<TParameter*>(item->GetParameters()->GetItem(p)));
                    // The group must take the parameters before the item's list is freed, as the
                    // vector holds only plain pointers into that list.
                    group->TakeParameters(parameters);
                    item->GetParameters()->FreeAndClear();
                }
                ConstraintGroups.Add(group.release());
            }
        }
    };
    // Ports go first and include inferred ones. Inferred labels are left out, because
    // CreatePortNet gives each port net such a label with the same id, and the port would
    // otherwise appear twice.
    groupsOfKind(eIdPort, eIdPort, true);
    groupsOfKind(eIdNetLabel, eIdNetLabel, false);
    // The nets point to items that OwnedNetItems owns, so the nets go before the items.
    Nets.FreeAndClear();
    Buses.FreeAndClear();
    OwnedNetItems.clear();
    LastReadTime = TDateTime::Now().Value;
}

TDocumentHarnessDefinitions::TDocumentHarnessDefinitions(TProject* AProject, const QString& AFullPath)
    : TDocumentConstraints(AProject, AFullPath) {
    // Replaces the kind the base constructor has just set.
    ObjectId = eIdDocumentHarnessDefinitions;
}

// Overridden so that a harness document yields another harness document; the inherited version
// would create a plain constraint document.
std::unique_ptr<TSourceDocument> TDocumentHarnessDefinitions::CreateSameKind() {
    return std::make_unique<TDocumentHarnessDefinitions>(Project(), FullPath());
}

// ---- TReaderConstraints

TReaderConstraints::TReaderConstraints(TDocumentConstraints* ADocument)
    : TAbstractObject(ADocument)
    , FDocument(ADocument) {}

TReaderConstraints::~TReaderConstraints() = default;

// Looks at the very first line only, so a blank line or comment above the title makes the file
// count as the record layout.
bool TReaderConstraints::IsTargetSettingsFile(const TStringList& Lines) {
    return Lines.Count() > 0 && SameText(Lines[0].trimmed(), QStringLiteral("FPGA Target Settings v1.0"));
}

// Record and Id must both match, ignoring case; further fields on the line do no harm.
bool TReaderConstraints::HasFileHeader(const QString& Line) {
    ::TParameterList header;
    header.SetState_FromString(Line);
    QString record, id;
    header.GetState_ParameterAsString(QStringLiteral("Record"), record);
    header.GetState_ParameterAsString(QStringLiteral("Id"), id);
    return SameText(record, QStringLiteral("FileHeader")) &&
           SameText(id, QStringLiteral("JKW Constraints v1.0"));
}

// Picks the layout, collects nets in FSingleNets and FBusNets through ReadRecord, expands the
// buses and hands all nets to the document. Groups for ports and net labels do not exist until
// BuildConnectivity runs.
void TReaderConstraints::Read() {
    TStringList lines;
    try {
        ReadDocumentLines(FDocument->FullPath(), lines);
    } catch (const Exception&) {
        ReportUnreadableFile(FDocument, FDocument->FullPath(), QString());
        // With no lines left both layouts are passed over, and the document ends up empty with the
        // violation as its only trace.
        lines.Clear();
    }
    if (IsTargetSettingsFile(lines)) {
        ReadTargetSettingsFile(lines);
    } else {
        bool header = false, first = true;
        for (int i = 0; i < lines.Count(); ++i) {
            const QString line = StripComment(lines[i]);
            if (line.isEmpty()) continue;
            // Only the first line that is not blank after its comment is cut can be the header. If
            // it is something else, no record of the file is read.
            if (first) {
                first = false;
                header = HasFileHeader(line);
                if (!header) break;
                continue;
            }
            // The line number counts from 1 and includes blank and comment lines, so it matches
            // what an editor shows.
            ReadRecord(line, i + 1);
        }
    }
    // The expander gets plain pointers while FBusNets keeps ownership; the element nets are
    // collected in FSingleNets.
    std::vector<TNet*> busNets;
    for (const auto& net : FBusNets)
        busNets.push_back(net.get());
    ExpandBusNets(*FDocument, busNets, FSingleNets);
    // Single nets enter the document before bus nets. Each release passes ownership on, so the
    // vectors hold only null pointers when they are cleared.
    for (auto* list : {&FSingleNets, &FBusNets})
        for (auto& net : *list) {
            net->IsAutoGenerated = false;
            if (net->BusSectionParent)
                TakeElementBusData(*net);
            else
                net->Analyse();
            FDocument->Nets.Add(net.release());
        }
    FSingleNets.clear();
    FBusNets.clear();
}

// Translates the token layout into record lines and passes them to ReadRecord, so both layouts
// share one path from there. Line number 0 marks records without a line of their own. Words it
// does not know are skipped, and a text that breaks off inside an entry ends the reading without
// that entry.
void TReaderConstraints::ReadTargetSettingsFile(const TStringList& Lines) {
    QStringList rest;
    for (int i = 1; i < Lines.Count(); ++i)
        rest << Lines[i];
    TSettingsTokens tokens(rest.join(u'\n'));
    QString token;
    if (!tokens.Next(token) || !SameText(token, QStringLiteral("Target"))) return;
    const QString start = QStringLiteral("Record=Constraint|TargetKind=");
    while (tokens.Next(token) && !SameText(token, QStringLiteral("End"))) {
        if (SameText(token, QStringLiteral("Device"))) {
            QString id;
            if (!tokens.Next(id)) break;
            // A leading 0 is passed over and the next token is the id: Device 0 ABC and Device ABC
            // both give TargetId=ABC.
            if (id == QStringLiteral("0") && !tokens.Next(id)) break;
            ReadRecord(start + QStringLiteral("Device|TargetId=") + id, 0);
        } else if (SameText(token, QStringLiteral("Board"))) {
            QString id;
            if (!tokens.Next(id)) break;
            ReadRecord(start + QStringLiteral("Board|TargetId=") + id, 0);
        } else if (SameText(token, QStringLiteral("PortParameter"))) {
            QString port, name, value, unused;
            if (!tokens.Next(port) || !tokens.Next(name) || !tokens.Next(value) || !tokens.Next(unused))
                break;
            // Strips one pair of angle brackets, provided the first closing one is the last
            // character: <abc> becomes abc, while <a>b> stays as it is. A bare <> becomes empty
            // and the entry is then dropped.
            if (value.startsWith(u'<') && value.indexOf(u'>') == value.size() - 1)
                value = value.mid(1, value.size() - 2);
            // The fourth token is not used but must be there and not empty. Each entry becomes a
            // record of its own, even when the port repeats.
            if (!port.isEmpty() && !name.isEmpty() && !value.isEmpty() && !unused.isEmpty())
                ReadRecord(start + QStringLiteral("Port|TargetId=") + port + u'|' + name + u'=' + value, 0);
        }
    }
}

// Splits a record into target kind, id and parameters. Ports and nets go through a net, because
// their id may name a bus range; the other kinds become a group directly.
void TReaderConstraints::ReadRecord(const QString& Line, int32_t LineNumber) {
    ::TParameterList entries;
    entries.SetState_FromString(Line);
    QString record;
    entries.GetState_ParameterAsString(QStringLiteral("Record"), record);
    int32_t kind = eIdConnective;
    QString id;
    std::vector<TParameter*> parameters;
    if (SameText(record, QStringLiteral("Constraint"))) {
        for (int i = 0; i < entries.Count(); ++i) {
            // The global TParameter is a parsed name and value; the TParameter created below is
            // the model object of this namespace.
            const ::TParameter& entry = entries.GetState_ParameterByIndex(i);
            if (SameText(entry.Name, QStringLiteral("Record"))) continue;
            if (SameText(entry.Name, QStringLiteral("TargetKind"))) {
                kind = ConstraintTargetKindOf(entry.Value);
            } else if (SameText(entry.Name, QStringLiteral("TargetId"))) {
                id = entry.Value;
            } else {
                auto* parameter = new TParameter(FDocument);
                parameter->Name = entry.Name;
                parameter->Value = entry.Value;
                parameter->LocationX = int32_t(Line.indexOf(entry.Value.toUpper()) + 1);
                parameter->LocationY = LineNumber;
                parameters.push_back(parameter);
            }
        }
    }
    if (kind == eIdPort || kind == eIdNet) {
        // Both creators empty the parameter vector, so this path may return without
        // FreeParameters.
        TNet* net = kind == eIdPort ? CreatePortNet(id, LineNumber, parameters)
                                    : CreateNetLabelNet(id, LineNumber, parameters);
        AddNet(std::unique_ptr<TNet>(net), Line, LineNumber);
        return;
    }
    auto group = std::make_unique<TConstraintGroup>(FDocument);
    group->TargetKind = kind;
    group->TargetId = id;
    group->LocationX = 1;
    group->LocationY = LineNumber;
    group->TakeParameters(parameters);
    FreeParameters(parameters);
    FDocument->ConstraintGroups.Add(group.release());
}

// Builds a net with a port and an inferred label of the same id. The parameters go to the port
// alone, since that is the item BuildConnectivity turns into a group.
TNet* TReaderConstraints::CreatePortNet(const QString& Id, int32_t LineNumber,
                                        std::vector<TParameter*>& Parameters) {
    auto net = std::make_unique<TNet>(FDocument);
    auto port = std::make_unique<TNetItem>(FDocument, eIdPort, Id);
    auto label = std::make_unique<TNetItem>(FDocument, eIdNetLabel, Id);
    label->Inferred = true;
    net->OverrideName = Id;
    MoveParameters(Parameters, *port->GetParameters());
    // The casts give the three pointers one common type, which the braced list needs.
    for (TConnective* object : {static_cast<TConnective*>(net.get()), static_cast<TConnective*>(port.get()),
                                static_cast<TConnective*>(label.get())}) {
        object->LocationX = 1;
        object->LocationY = LineNumber;
    }
    // The net keeps plain pointers to its items. They stay valid when the owners move into
    // OwnedNetItems, because the items themselves do not move.
    net->AddNetItem(port.get());
    net->AddNetItem(label.get());
    FDocument->OwnedNetItems.push_back(std::move(port));
    FDocument->OwnedNetItems.push_back(std::move(label));
    return net.release();
}

// Here the label is not marked inferred, so BuildConnectivity makes a group from it, and it
// carries the parameters itself.
TNet* TReaderConstraints::CreateNetLabelNet(const QString& Id, int32_t LineNumber,
                                            std::vector<TParameter*>& Parameters) {
    auto net = std::make_unique<TNet>(FDocument);
    auto label = std::make_unique<TNetItem>(FDocument, eIdNetLabel, Id);
    net->OverrideName = Id;
    MoveParameters(Parameters, *label->GetParameters());
    net->LocationX = label->LocationX = 1;
    net->LocationY = label->LocationY = LineNumber;
    net->AddNetItem(label.get());
    FDocument->OwnedNetItems.push_back(std::move(label));
    return net.release();
}

// Sorts the net by its bus range: only nets in FBusNets are given to the expander. A negative
// bound means there is no range.
void TReaderConstraints::AddNet(std::unique_ptr<TNet> Net, const QString& Line, int32_t LineNumber) {
    Net->Analyse();
    if (Net->BusRangeValue1 < 0 || Net->BusRangeValue2 < 0) {
        FSingleNets.push_back(std::move(Net));
        return;
    }
    // Both ends count and either may be larger: 7 and 0 give 8 elements. The 64-bit arithmetic
    // matters for huge bounds, as 0 to 2147483647 gives 2147483648, one more than 32 bits can
    // hold. A width equal to the limit is still expanded.
    const int64_t width = std::abs(int64_t(Net->BusRangeValue2) - Net->BusRangeValue1) + 1;
    if (width > cMaxConstraintBusWidth) {
        // Kept as one group with its whole range, never one per element.
        auto violation = CreateGenericViolation(
            FDocument,
            QStringLiteral("Bus range of %1 elements is wider than %2 and is not expanded: %3")
                .arg(width)
                .arg(cMaxConstraintBusWidth)
                .arg(Line),
            eError_IllegalBusRangeValue);
        violation->LocationX = 1;
        violation->LocationY = LineNumber;
        TViolation::Submit(std::move(violation));
        FSingleNets.push_back(std::move(Net));
        return;
    }
    FBusNets.push_back(std::move(Net));
}

void RegisterConstraintDocumentClasses() {
    // The static is initialised on the first call only, so repeated calls, even from several
    // threads, register the classes once.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentConstraints, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentConstraints>(p, path);
        });
        RegisterDocumentClass(eIdDocumentHarnessDefinitions, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentHarnessDefinitions>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
