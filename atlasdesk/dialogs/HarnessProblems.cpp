/*
 * Collects the harness descriptors of a project and runs three searches over them, for
 * conflicting, recursive and missing types. CollectHarnessDescriptors or its variant without the
 * compile fills a THarnessDescriptorList, the finders turn that list into THDProblem objects, and
 * AddToMessages writes a problem to the workspace messages. Type names are compared ignoring case,
 * while two descriptors count as one version when SameHarnessDefinition accepts them. Problems
 * keep plain pointers to descriptors in the list and to model objects, so the list and the
 * project's objects must outlive their use.
 */
#include "atlasdesk/dialogs/HarnessProblems.h"

#include <algorithm>
#include <functional>

#include <QFileInfo>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

bool IsHarnessSchematic(TSourceDocument* Document) {
    return SameText(Document->GetDocumentKind(), QStringLiteral("SCH"));
}

QString HarnessDocumentFileName(const QString& Path) {
    return QFileInfo(Path).fileName();
}

// Adds a text once, the list kept sorted ignoring case.
void AddHarnessTypeOnce(QStringList& List, const QString& Text) {
    // Finds the first element not less than Text, which is both the only place an equal text can
    // be and the place to insert a new one. This needs a list built through this function alone.
    // The first spelling stays: adding "bus" to "Bus, I2C" changes nothing.
    const auto at = std::lower_bound(List.begin(), List.end(), Text, [](const QString& A, const QString& B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    if (at == List.end() || !SameText(*at, Text)) List.insert(at, Text);
}

// Searches from end to end, so unlike AddHarnessTypeOnce it also works on unsorted lists such as
// THDVersionInfo::Documents.
bool HoldsHarnessText(const QStringList& List, const QString& Text) {
    return List.contains(Text, Qt::CaseInsensitive);
}

// The harness types the descriptor's entries refer to, in entry order.
QStringList ReferredHarnessTypes(IHarnessDescriptor& Descriptor) {
    // Plain entries add nothing and repeated types stay repeated: "{a:I2C}", "CLK", "{b:I2C}"
    // gives I2C twice. Callers that need each type once pass the result through
    // AddHarnessTypeOnce.
    QStringList types;
    for (int32_t i = 0; i < Descriptor.GetEntryCount(); ++i) {
        const QString type = ReferredHarnessType(Descriptor.GetEntry(i));
        if (!type.isEmpty()) types << type;
    }
    return types;
}

// The locked definitions of the project's definition list: its own, then the conflicting.
std::vector<THarnessDefinition*> LockedHarnessDefinitions(TProject* Project) {
    std::vector<THarnessDefinition*> locked;
    THarnessDefinitions_Project& definitions = Project->HarnessDefinitions();
    // The cast gives both pointers the same type, without which the braced list would not compile.
    for (const THarnessDefinitions_List* list :
         {static_cast<THarnessDefinitions_List*>(&definitions), &definitions.Conflicts})
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (THarnessDefinition* definition = list->GetDefinition(i); definition->Locked)
                locked.push_back(definition);
    return locked;
}

// Same type, same entry count, and every entry of Descriptor held by Version.
bool IsOfHarnessVersion(IHarnessDescriptor& Descriptor, IHarnessDescriptor& Version) {
    return SameHarnessDefinition(Descriptor, Version);
}

// Keeps the document's item order and leaves out items of another class.
std::vector<THarnessConnectorInstance*> HarnessConnectorsOf(TSourceDocument* Document) {
    std::vector<THarnessConnectorInstance*> connectors;
    for (int32_t i = 0; i < Document->HarnessConnectors.GetCount(); ++i)
        if (auto* connector =
                dynamic_cast<THarnessConnectorInstance*>(Document->HarnessConnectors.GetItem(i)))
            connectors.push_back(connector);
    return connectors;
}

// Object is stored as a plain pointer, so it must stay alive as long as the user entry is used.
void AddHarnessUser(TComponentInfoList& Users, const QString& TypeName, const QString& Designator,
                    const QString& Name, const QString& Path, TConnective* Object) {
    Users.push_back(std::make_unique<TComponentInfo>(TypeName, Designator, Name, Path, Object));
}

// The users of a version: the connectors on the schematics, then the locked definitions.
void FindVersionUsers(TProject* Project, IHarnessDescriptor& Version, TComponentInfoList& Users) {
    // Users are looked up in the project itself, not in the descriptor list being searched, so
    // that list should come from the same project.
    for (TSourceDocument* document : Project->LogicalDocuments()) {
        if (!IsHarnessSchematic(document)) continue;
        for (THarnessConnectorInstance* connector : HarnessConnectorsOf(document))
            if (IsOfHarnessVersion(*connector, Version))
                AddHarnessUser(Users, QStringLiteral("Harness Connector"), {}, {}, document->FullPath(),
                               connector);
    }
    // A definition goes in as a clone that the user entry owns, while a connector is only pointed
    // to.
    for (THarnessDefinition* definition : LockedHarnessDefinitions(Project))
        if (IsOfHarnessVersion(*definition, Version))
            Users.push_back(std::make_unique<TComponentInfo>(QStringLiteral("Harness Definition"), QString(),
                                                             definition->Clone()));
}

// Gathers what refers to the type: sheet entries and ports that carry it, and connectors and
// locked definitions with an entry that names it. Designator and Name are filled according to the
// kind of user, for instance a sheet entry has its symbol's designator and its own id.
void FindMissingUsers(TProject* Project, const QString& Type, TComponentInfoList& Users) {
    const auto refersTo = [&](IHarnessDescriptor& Descriptor) {
        return HoldsHarnessText(ReferredHarnessTypes(Descriptor), Type);
    };
    for (TSourceDocument* document : Project->LogicalDocuments()) {
        if (!IsHarnessSchematic(document)) continue;
        const QString path = document->FullPath();
        for (int32_t s = 0; s < document->SheetSymbols.GetCount(); ++s) {
            auto* symbol = static_cast<TSheetSymbol*>(document->SheetSymbols.GetItem(s));
            for (int32_t e = 0; e < symbol->GetSheetEntryCount(); ++e) {
                TNetItem* entry = symbol->Entry(e);
                // Inferred entries are not listed as users.
                if (!entry->Inferred && SameText(entry->HarnessType, Type))
                    AddHarnessUser(Users, QStringLiteral("Sheet Entry"), symbol->LogicalDesignator, entry->Id,
                                   path, entry);
            }
        }
        for (int32_t p = 0; p < document->Ports.GetCount(); ++p) {
            auto* port = static_cast<TNetItem*>(document->Ports.GetItem(p));
            if (SameText(port->HarnessType, Type))
                AddHarnessUser(Users, QStringLiteral("Port"), {}, port->Id, path, port);
        }
        // A connector is listed once however many of its entries name the type, whereas the loop
        // over definitions below adds one user for each matching entry.
        for (THarnessConnectorInstance* connector : HarnessConnectorsOf(document))
            if (refersTo(*connector))
                AddHarnessUser(Users, QStringLiteral("Harness Connector"), {}, connector->HarnessType, path,
                               connector);
    }
    for (THarnessDefinition* definition : LockedHarnessDefinitions(Project))
        for (const QString& referred : ReferredHarnessTypes(*definition))
            if (SameText(referred, Type))
                Users.push_back(std::make_unique<TComponentInfo>(
                    QStringLiteral("Harness Definition"), definition->HarnessType, definition->Clone()));
}

// Gives sorted file names without folders, so two documents of the same name in different folders
// show up as one. Users without a path are left out.
QStringList HarnessUserFileNames(const TComponentInfoList& Users) {
    QStringList names;
    for (const auto& user : Users)
        if (!user->DocumentPath.isEmpty())
            AddHarnessTypeOnce(names, HarnessDocumentFileName(user->DocumentPath));
    return names;
}

// Writes one message for each user, so an empty list writes none.
void AddHarnessUserMessages(const TComponentInfoList& Users, const QString& Label, const QString& Type,
                            const QString& Text) {
    for (const auto& user : Users)
        AddHarnessProblemMessage(Label, Type, Text, user->ModelObject,
                                 HarnessDocumentFileName(user->DocumentPath));
}

} // namespace

// ---- descriptors

THarnessDescriptorList::THarnessDescriptorList() = default;
// Defined here because the header only declares THarnessDefinition, and deleting the owned copies
// needs the complete type.
THarnessDescriptorList::~THarnessDescriptorList() = default;

void THarnessDescriptorList::AddCopy(std::unique_ptr<THarnessDefinition> Copy) {
    // The plain pointer has to be taken before the move, which leaves Copy empty.
    Items.push_back(Copy.get());
    FCopies.push_back(std::move(Copy));
}

// Both lists go together because Items points into FCopies. Problems found from this list may
// still point at the freed copies, so drop them first.
void THarnessDescriptorList::Clear() {
    Items.clear();
    FCopies.clear();
}

// TConnective is not itself a descriptor, so the interface is reached through the concrete class.
// A further descriptor class needs its own branch here, or the finders will skip its objects.
IHarnessDescriptor* DescriptorOf(TConnective* Object) {
    if (!Object) return nullptr;
    if (auto* definition = dynamic_cast<THarnessDefinition*>(Object)) return definition;
    if (auto* connector = dynamic_cast<THarnessConnectorInstance*>(Object)) return connector;
    return nullptr;
}

QString ReferredHarnessType(const QString& Entry) {
    if (!IsHarnessIdString(Entry)) return QString();
    QString type, instance;
    ExtractHarnessIdAndInstanceName(Entry, type, instance);
    return type;
}

TComponentInfo::TComponentInfo(const QString& ATypeName, const QString& ADesignator, const QString& AName,
                               const QString& ADocumentPath, TConnective* AModelObject)
    : TypeName(ATypeName)
    , Designator(ADesignator)
    , Name(AName)
    , DocumentPath(ADocumentPath)
    , ModelObject(AModelObject) {}

// ACopy must not be nil. Members are initialised in the order the class declares them, so FCopy
// has to stay declared after DocumentPath and ModelObject: both read ACopy, which the move
// empties.
TComponentInfo::TComponentInfo(const QString& ATypeName, const QString& AName,
                               std::unique_ptr<THarnessDefinition> ACopy)
    : TypeName(ATypeName)
    , Name(AName)
    , DocumentPath(ACopy->GetDocumentPath())
    , ModelObject(ACopy.get())
    , FCopy(std::move(ACopy)) {}

TComponentInfo::~TComponentInfo() = default;

// ---- problems

QString THDProblem_Conflicting::GetDescription() const {
    // The names come from the users of all versions, merged and sorted. Users in B.SchDoc and
    // A.SchDoc give "Conflicting definitions in document: A.SchDoc, B.SchDoc".
    if (Versions.empty()) return QString();
    QStringList names;
    for (const auto& version : Versions)
        for (const QString& name : HarnessUserFileNames(version->Users))
            AddHarnessTypeOnce(names, name);
    return QStringLiteral("Conflicting definitions in document: ") + names.join(QStringLiteral(", "));
}

// Compares the type alone, so a descriptor of any version matches.
bool THDProblem_Conflicting::MatchesDescriptor(IHarnessDescriptor& Descriptor) const {
    return SameText(Descriptor.GetHarnessType(), HarnessType);
}

bool THDProblem_Conflicting::MatchesDocument(const QString& FullPath) const {
    // Documents holds the full paths of the descriptors grouped in Find, not the short names shown
    // in the description.
    return std::any_of(Versions.begin(), Versions.end(),
                       [&](const auto& Version) { return HoldsHarnessText(Version->Documents, FullPath); });
}

void THDProblem_Conflicting::AddToMessages() const {
    for (const auto& version : Versions)
        AddHarnessUserMessages(version->Users, QStringLiteral("Conflicting Harness Definition"), HarnessType,
                               QStringLiteral("Conflicting harness definition for ") + HarnessType);
}

// Compares the whole version, so another version of the same type does not match a recursion found
// in this one.
bool THDProblem_Recursive::MatchesDescriptor(IHarnessDescriptor& ADescriptor) const {
    return Descriptor && IsOfHarnessVersion(ADescriptor, *Descriptor);
}

bool THDProblem_Recursive::MatchesDocument(const QString& FullPath) const {
    return Descriptor && SameText(Descriptor->GetDocumentPath(), FullPath);
}

// Writes a single message for the problem. Origin is the same object as Descriptor, kept as a
// TConnective because the message needs its serial id.
void THDProblem_Recursive::AddToMessages() const {
    AddHarnessProblemMessage(QStringLiteral("Recursive Harness Definition"), HarnessType,
                             HarnessType + QStringLiteral(" has a recursive harness definition"), Origin,
                             Descriptor ? HarnessDocumentFileName(Descriptor->GetDocumentPath()) : QString());
}

bool THDProblem_Missing::MatchesDocument(const QString& FullPath) const {
    return std::any_of(Users.begin(), Users.end(),
                       [&](const auto& User) { return SameText(User->DocumentPath, FullPath); });
}

void THDProblem_Missing::AddToMessages() const {
    AddHarnessUserMessages(Users, QStringLiteral("Missing Harness Definition"), HarnessType,
                           QStringLiteral("Missing harness definition for ") + HarnessType);
}

// ---- finders

void THDProblemFinder_Conflicting::Find(const THarnessDescriptorList& Descriptors, THDProblemList& Problems) {
    // Works on a copy that shrinks: each round takes out the descriptors of one type, then splits
    // them into versions. Two I2C descriptors with SDA and SCL and a third with SDA, SCL and INT
    // form two versions, and so one problem.
    std::vector<TConnective*> work = Descriptors.Items;
    while (!work.empty()) {
        IHarnessDescriptor* first = DescriptorOf(work.front());
        if (!first) {
            // An object that is no descriptor must be removed here, since the grouping below would
            // leave it in front and the loop would not end.
            work.erase(work.begin());
            continue;
        }
        const QString type = first->GetHarnessType();
        std::vector<IHarnessDescriptor*> group;
        // The predicate also collects: whatever it removes from work goes into group, in list
        // order.
        std::erase_if(work, [&](TConnective* Object) {
            IHarnessDescriptor* descriptor = DescriptorOf(Object);
            if (!descriptor || !SameText(descriptor->GetHarnessType(), type)) return false;
            group.push_back(descriptor);
            return true;
        });
        auto problem = std::make_unique<THDProblem_Conflicting>(type);
        while (!group.empty()) {
            auto version = std::make_unique<THDVersionInfo>();
            version->Descriptor = group.front();
            // Refers to the descriptor object and not to the vector slot, so it stays valid while
            // group is being erased. The opener has to match itself, or group would never become
            // empty.
            IHarnessDescriptor& opener = *group.front();
            std::erase_if(group, [&](IHarnessDescriptor* Descriptor) {
                if (!IsOfHarnessVersion(opener, *Descriptor)) return false;
                const QString path = Descriptor->GetDocumentPath();
                if (!path.isEmpty() && !HoldsHarnessText(version->Documents, path))
                    version->Documents << path;
                return true;
            });
            FindVersionUsers(Project, *version->Descriptor, version->Users);
            problem->Versions.push_back(std::move(version));
        }
        // A type with a single version has no conflict, and its problem object is dropped with its
        // user list.
        if (problem->Versions.size() >= 2) Problems.push_back(std::move(problem));
    }
}

void THDProblemFinder_Recursive::Find(const THarnessDescriptorList& Descriptors, THDProblemList& Problems) {
    // One representative a version.
    std::vector<std::pair<TConnective*, IHarnessDescriptor*>> representatives;
    // Keeps the first descriptor of each version, so identical connectors on many sheets give one
    // recursion problem and not one each. The loop ends because a descriptor matches itself and is
    // thereby removed.
    std::vector<TConnective*> walk = Descriptors.Items;
    while (!walk.empty()) {
        TConnective* object = walk.front();
        IHarnessDescriptor* descriptor = DescriptorOf(object);
        if (!descriptor) {
            walk.erase(walk.begin());
            continue;
        }
        representatives.emplace_back(object, descriptor);
        std::erase_if(walk, [&](TConnective* Other) {
            IHarnessDescriptor* other = DescriptorOf(Other);
            return other && IsOfHarnessVersion(*descriptor, *other);
        });
    }
    // Walks the references from each representative until none are left; coming back to its own
    // type makes it recursive. If A refers to B and B to A, the walk from A visits B and then
    // meets A. The walk from B does the same, so this cycle yields two problems.
    for (const auto& [origin, representative] : representatives) {
        const QString ownType = representative->GetHarnessType();
        QStringList toVisit;
        for (const QString& type : ReferredHarnessTypes(*representative))
            AddHarnessTypeOnce(toVisit, type);
        // Sorted by type; the descriptors of one type in representative order.
        std::vector<std::pair<QString, IHarnessDescriptor*>> visited;
        const auto isVisited = [&](const QString& Type) {
            return std::any_of(visited.begin(), visited.end(),
                               [&](const auto& V) { return SameText(V.first, Type); });
        };
        bool recursive = false;
        while (!toVisit.isEmpty()) {
            const QString type = toVisit.takeFirst();
            if (SameText(type, ownType)) {
                recursive = true;
                // The walk goes on after a hit, so Involved holds every descriptor reached,
                // including those off the cycle. The own type is skipped here and its descriptors
                // are not entered in visited.
                continue;
            }
            // All versions of the type are followed, so a recursion through any one of them
            // counts.
            for (const auto& [otherOrigin, other] : representatives) {
                if (!SameText(other->GetHarnessType(), type)) continue;
                // Inserting after equal types keeps versions of one type in representative order.
                const auto at = std::upper_bound(visited.begin(), visited.end(), type,
                                                 [](const QString& T, const auto& V) {
                                                     return T.compare(V.first, Qt::CaseInsensitive) < 0;
                                                 });
                visited.insert(at, {type, other});
                // The type was marked visited just above, so a reference to itself or back to an
                // earlier type is not queued again. This is what ends the walk on cycles that do
                // not pass through the own type.
                for (const QString& referred : ReferredHarnessTypes(*other))
                    if (!isVisited(referred)) AddHarnessTypeOnce(toVisit, referred);
            }
        }
        if (!recursive) continue;
        auto problem = std::make_unique<THDProblem_Recursive>(ownType);
        problem->Descriptor = representative;
        problem->Origin = origin;
        for (const auto& [type, descriptor] : visited)
            problem->Involved.push_back(descriptor);
        Problems.push_back(std::move(problem));
    }
}

void THDProblemFinder_Missing::Find(const THarnessDescriptorList& Descriptors, THDProblemList& Problems) {
    // The full set of described types must be known before any use is tested, as a type may be
    // used ahead of its descriptor in the list.
    QStringList defined;
    for (TConnective* object : Descriptors.Items)
        if (IHarnessDescriptor* descriptor = DescriptorOf(object))
            AddHarnessTypeOnce(defined, descriptor->GetHarnessType());
    QStringList missing;
    // With only I2C defined, a port of type "i2c" is ignored and one of type "SPI" is noted once.
    // An empty type means no harness reference and is skipped.
    const auto use = [&](const QString& Type) {
        if (!Type.isEmpty() && !HoldsHarnessText(defined, Type)) AddHarnessTypeOnce(missing, Type);
    };
    for (TConnective* object : Descriptors.Items)
        if (IHarnessDescriptor* descriptor = DescriptorOf(object))
            for (const QString& type : ReferredHarnessTypes(*descriptor))
                use(type);
    for (TSourceDocument* document : Project->LogicalDocuments()) {
        if (!IsHarnessSchematic(document)) continue;
        for (int32_t s = 0; s < document->SheetSymbols.GetCount(); ++s) {
            auto* symbol = static_cast<TSheetSymbol*>(document->SheetSymbols.GetItem(s));
            for (int32_t e = 0; e < symbol->GetSheetEntryCount(); ++e)
                use(symbol->Entry(e)->HarnessType);
        }
        for (int32_t p = 0; p < document->Ports.GetCount(); ++p)
            use(static_cast<TNetItem*>(document->Ports.GetItem(p))->HarnessType);
    }
    // The missing list is sorted, so the problems come out in type order ignoring case.
    for (const QString& type : missing) {
        auto problem = std::make_unique<THDProblem_Missing>(type);
        FindMissingUsers(Project, type, problem->Users);
        Problems.push_back(std::move(problem));
    }
}

THDProblemFinderList CreateHarnessProblemFinders(TProject* Project) {
    THDProblemFinderList finders;
    // The finders keep this pointer and use it unchecked, so none is created without a project.
    if (!Project) return finders;
    finders.push_back(std::make_unique<THDProblemFinder_Conflicting>(Project));
    finders.push_back(std::make_unique<THDProblemFinder_Recursive>(Project));
    finders.push_back(std::make_unique<THDProblemFinder_Missing>(Project));
    return finders;
}

void CollectHarnessDescriptors(TProject* Project, THarnessDescriptorList& List) {
    if (!Project) return;
    // The compile has to come first, because collecting reads the documents and definitions as
    // they stand.
    Project->StartCompile(3, nullptr);
    CollectCompiledHarnessDescriptors(Project, List);
}

// Appends to List without clearing it, so a list used again needs Clear beforehand. Definitions
// are added as owned copies, connectors as pointers to the project's own objects.
void CollectCompiledHarnessDescriptors(TProject* Project, THarnessDescriptorList& List) {
    if (!Project) return;
    // A named local that lasts until the function returns; an unnamed temporary would be gone at
    // the end of its statement.
    const THourGlass busy;
    for (THarnessDefinition* definition : LockedHarnessDefinitions(Project))
        List.AddCopy(definition->Clone());
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (dynamic_cast<TDocumentSCH*>(document))
            for (THarnessConnectorInstance* connector : HarnessConnectorsOf(document))
                List.Add(connector);
}

void AddHarnessProblemMessage(const QString& Label, const QString& HarnessType, const QString& Text,
                              TConnective* Object, const QString& DocumentFileName) {
    // The object travels as its serial id in text and not as a pointer, with 0 for nil: id 42
    // gives "CrossProbeConnective=42". The first argument reads like "[Missing Harness Definition
    // - I2C]".
    AddWorkspaceMessage(
        u'[' + Label + QStringLiteral(" - ") + HarnessType + u']', Text,
        QStringLiteral("Harness Definition Problem Finder"), DocumentFileName,
        QStringLiteral("Atlasdesk:View"),
        QStringLiteral("CrossProbeConnective=") + QString::number(Object ? Object->SerialId() : 0), 159);
}

} // namespace atlasdesk
