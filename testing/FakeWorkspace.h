// A workspace in process for tests of code that reads board and constraint data through
// the workspace's model while the workspace module does not exist yet: projects with
// source documents and configurations, whose constraint groups are read from their
// constraint files when the project updates its constraints, and the output panel's
// lines. Install it with rt_workspace_testing::SetWorkspaceOverride.
//
// Constraint files: one record a line as a parameter string; a record "Constraint"
// becomes a group of its "TargetKind" and "TargetId" with one constraint per further
// entry, in the order written. Other records (the file header) are skipped.
#pragma once

#include <functional>

#include <map>

#include <QFile>
#include <QStringList>

#include "rtl/idl/WorkspaceInterfacesStubs.h"

namespace testing_support {

// One name-value entry of a constraint record. ReadConstraints passes the entry's name as the kind
// and its text as the data, both already trimmed.
class TFakeConstraint : public TInterfacedObject<IConstraintStub> {
public:
    TFakeConstraint(QString Kind, QString Data);
    ~TFakeConstraint() override;
    QString DM_Kind() override { return FKind; }
    QString DM_Data() override { return FData; }

private:
    QString FKind, FData;
};

// The constraints of one target. The fields are public so that ReadConstraints can fill them while
// it parses a line, and a test can build a group by hand.
class TFakeConstraintGroup : public TInterfacedObject<IConstraintGroupStub> {
public:
    TFakeConstraintGroup();
    ~TFakeConstraintGroup() override;
    QString Kind, Id;
    std::vector<InterfacePtr<IConstraint>> Constraints;
    QString DM_TargetKindString() override { return Kind; }
    QString DM_TargetId() override { return Id; }
    int32_t DM_ConstraintCount() override { return int32_t(Constraints.size()); }
    // An index outside 0 to DM_ConstraintCount() - 1 throws std::out_of_range; a negative one does
    // too, since it becomes a huge size_t.
    InterfacePtr<IConstraint> DM_Constraints(int32_t Index) override { return Constraints.at(size_t(Index)); }
};

// A named configuration with its list of constraint files. Adding a file does not read it: Groups
// changes when ReadConstraints runs, which the owning project does for its configurations in
// DM_UpdateConstraints.
class TFakeConfiguration : public TInterfacedObject<IConfigurationStub> {
public:
    explicit TFakeConfiguration(QString Name);
    ~TFakeConfiguration() override;
    QString DM_Name() override { return FName; }
    int32_t DM_ConstraintGroupCount() override { return int32_t(Groups.size()); }
    InterfacePtr<IConstraintGroup> DM_ConstraintGroups(int32_t Index) override {
        return Groups.at(size_t(Index));
    }
    int32_t DM_ConstraintsFileCount() override { return int32_t(Files.size()); }
    QString DM_ConstraintsFilePath(int32_t Index) override { return Files.at(Index); }
    void DM_AddConstraintFile(const QString& Path) override {
        // A path is kept once, so its groups are not read twice. The comparison is exact: two
        // spellings that differ in letter case count as two files.
        if (!Files.contains(Path)) Files << Path;
    }
    // Reads the groups of the constraint files again.
    void ReadConstraints() {
        // Groups is rebuilt from nothing, so groups a test pushed by hand, or that came from a
        // file since changed, do not survive a new read.
        Groups.clear();
        for (const QString& path : Files) {
            QFile file(path);
            // A file that cannot be opened adds no groups and does not stop the others from being
            // read; the caller gets no sign of it.
            if (!file.open(QIODevice::ReadOnly)) continue;
            // Splitting at the line feed alone is enough for files with CR LF ends: the carriage
            // return stays on the last entry, where trimmed() removes it.
            for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                // A group is made for each line before its record type is known, because the
                // Record entry may come after others.
                // "Record=Constraint|TargetKind=Part|TargetId=U1|A=1|B=x=y" gives a group of Part
                // and U1 with the constraints A, data "1", and B, data "x=y".
                auto* group = new TFakeConstraintGroup;
                InterfacePtr<IConstraintGroup> holder(group);
                bool constraint = false;
                for (const QString& entry : line.split(u'|')) {
                    // The first equals sign divides name from value, so a value may hold more of
                    // them. An entry without one, such as the whole of a blank line, is skipped.
                    const qsizetype equals = entry.indexOf(u'=');
                    if (equals < 0) continue;
                    const QString name = entry.left(equals).trimmed(),
                                  value = entry.mid(equals + 1).trimmed();
                    if (name.isEmpty()) continue;
                    // Names and the record type ignore letter case. If an entry of these three
                    // names is repeated in a line, the last one counts, whereas repeated
                    // constraint names each add a constraint.
                    if (name.compare(QStringLiteral("Record"), Qt::CaseInsensitive) == 0)
                        constraint = value.compare(QStringLiteral("Constraint"), Qt::CaseInsensitive) == 0;
                    else if (name.compare(QStringLiteral("TargetKind"), Qt::CaseInsensitive) == 0)
                        group->Kind = value;
                    else if (name.compare(QStringLiteral("TargetId"), Qt::CaseInsensitive) == 0)
                        group->Id = value;
                    else
                        group->Constraints.push_back(
                            InterfacePtr<IConstraint>(new TFakeConstraint(name, value)));
                }
                // Groups keeps the order of the files and of the lines within them. A line of
                // another record type, or with no Record entry, is dropped here with whatever it
                // had collected.
                if (constraint) Groups.push_back(holder);
            }
        }
    }
    QStringList Files;
    std::vector<InterfacePtr<IConstraintGroup>> Groups;

private:
    QString FName;
};

// A project's sectioned name-value storage: sections and names ignore case, entries keep
// their order. BeginUpdate and EndUpdate are counted.
class TFakeOptionsStorage : public TInterfacedObject<IOptionsStorageStub> {
public:
    TFakeOptionsStorage();
    ~TFakeOptionsStorage() override;
    using TEntries = std::vector<std::pair<QString, QString>>;
    // Sets a value, creating the section and the entry as needed. An entry that exists keeps its
    // place and the spelling of its name: after "Width" = 1, setting "WIDTH" = 2 leaves one entry,
    // "Width" = 2.
    void AddExternalParameter(const QString& Section, const QString& Name, const QString& Value) override {
        // The lower-case section name is the key, which makes the map ignore case. Code that
        // reaches into Sections directly must use the lower-case form too.
        TEntries& entries = Sections[Section.toLower()];
        for (auto& [name, value] : entries)
            if (name.compare(Name, Qt::CaseInsensitive) == 0) {
                value = Value;
                return;
            }
        entries.emplace_back(Name, Value);
    }
    void ModifyExternalParameter(const QString& Section, const QString& Name, const QString& Value) override {
        AddExternalParameter(Section, Name, Value);
    }
    // Removes the section itself, not just its entries, so SectionExists answers 0 afterwards.
    // Clearing a section that is not there does nothing.
    void ClearExternalParameters(const QString& Section) override { Sections.erase(Section.toLower()); }
    // Default is for a missing section or name only. An entry stored with an empty value is found
    // and returned as empty.
    QString GetExternalParameterValue(const QString& Section, const QString& Name,
                                      const QString& Default) override {
        const auto found = Sections.find(Section.toLower());
        if (found != Sections.end())
            for (const auto& [name, value] : found->second)
                if (name.compare(Name, Qt::CaseInsensitive) == 0) return value;
        return Default;
    }
    // Taking out the last entry leaves an empty section behind, for which SectionExists still
    // answers true, unlike after ClearExternalParameters.
    void DeleteExternalParameter(const QString& Section, const QString& Name) override {
        const auto found = Sections.find(Section.toLower());
        if (found != Sections.end())
            std::erase_if(found->second,
                          [&](const auto& e) { return e.first.compare(Name, Qt::CaseInsensitive) == 0; });
    }
    // Each entry ends with CR LF, the last one included: A = 1 and B = 2 give "A=1\r\nB=2\r\n". A
    // missing section and an empty one both give an empty text.
    QString GetSectionText(const QString& Section) override {
        QString text;
        const auto found = Sections.find(Section.toLower());
        if (found != Sections.end())
            for (const auto& [name, value] : found->second)
                text += name + u'=' + value + QStringLiteral("\r\n");
        return text;
    }
    LongBool SectionExists(const QString& Section) override {
        // True is -1, all bits set, as a LongBool has it, so callers should test for nonzero and
        // not compare with 1.
        return Sections.count(Section.toLower()) ? -1 : 0;
    }
    QString GetFileName() override { return FileName; }
    void BeginUpdate() override { ++Updates; }
    void EndUpdate() override { --Updates; }
    // The entries of a section as "name=value" lines, in order.
    QStringList Lines(const QString& Section) {
        QStringList lines;
        for (const auto& [name, value] : Sections[Section.toLower()])
            lines << name + u'=' + value;
        return lines;
    }

    std::map<QString, TEntries> Sections;
    QString FileName;
    // The updates begun and not yet ended. A test can check for 0 to see that the calls were
    // paired; a negative number means more ends than begins.
    int Updates = 0;
};

// A source document that is only a path and a link to its project; it reads no file. DateUpdates
// tells a test how often the code under test marked it as modified.
class TFakeDocument : public TInterfacedObject<IDocumentStub> {
public:
    explicit TFakeDocument(QString Path, IProject* AProject = nullptr);
    ~TFakeDocument() override;
    QString DM_FullPath() override { return FPath; }
    // The part after the last slash: "/work/Top.SchDoc" gives "Top.SchDoc", and a path without a
    // slash is returned whole. Only the forward slash separates.
    QString DM_FileName() override { return FPath.section(u'/', -1); }
    void DM_UpdateDateModified() override { ++DateUpdates; }
    InterfacePtr<IProject> DM_Project() override { return FProject; }
    int DateUpdates = 0;

private:
    QString FPath;
    // A plain pointer, since the project's Documents already holds the document and a counted
    // pointer back would keep both alive for ever.
    IProject* FProject; // the project outlives its documents' use in tests
};

// A project whose documents, configurations and target devices are public lists that a test fills
// directly or through the interface's own methods. Nothing is compiled or generated: such calls
// are counted or give a fixed answer.
class TFakeProject : public TInterfacedObject<IFPGAProjectStub> {
public:
    explicit TFakeProject(QString FullPath);
    ~TFakeProject() override;
    QString DM_ProjectFullPath() override { return FFullPath; }
    QString DM_ProjectFileName() override { return FFullPath.section(u'/', -1); }
    QString DM_UserID() override { return UserID; }
    LongBool DM_GetRequiresHDLGeneration() override { return 0; }
    QString DM_InitializeOutputPath(const QString&) override { return QString(); }
    QString DM_GetOutputPath() override { return QString(); }
    int32_t DM_LogicalDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return Documents.at(size_t(Index));
    }
    int32_t DM_ConfigurationCount() override { return int32_t(Configurations.size()); }
    InterfacePtr<IConfiguration> DM_Configurations(int32_t Index) override {
        return Configurations.at(size_t(Index));
    }
    // The first configuration of that name, ignoring letter case, or nil. DM_AddConfiguration does
    // not look for duplicates, so with two of one name the later is reached by index only.
    InterfacePtr<IConfiguration> DM_GetConfigurationByName(const QString& Name) override {
        for (const auto& configuration : Configurations)
            if (configuration->DM_Name().compare(Name, Qt::CaseInsensitive) == 0) return configuration;
        return nullptr;
    }
    InterfacePtr<IConfiguration> DM_AddConfiguration(const QString& Name) override {
        Configurations.push_back(InterfacePtr<IConfiguration>(new TFakeConfiguration(Name)));
        return Configurations.back();
    }
    // Removes the first match only and answers whether there was one. Entries of TargetDevices for
    // that name stay.
    bool DM_RemoveConfigurationByName(const QString& Name) override {
        const auto found = std::find_if(Configurations.begin(), Configurations.end(), [&](const auto& c) {
            return c->DM_Name().compare(Name, Qt::CaseInsensitive) == 0;
        });
        if (found == Configurations.end()) return false;
        Configurations.erase(found);
        return true;
    }
    // The one call that makes the constraint files take effect. Until it runs after
    // DM_AddConstraintFile, a configuration still shows the groups of the read before.
    LongBool DM_UpdateConstraints() override {
        ++ConstraintUpdates;
        for (const auto& configuration : Configurations)
            static_cast<TFakeConfiguration*>(configuration.Get())->ReadConstraints();
        return true;
    }
    // Looks only in TargetDevices, so a device can be scripted for a name that has no
    // configuration, and a configuration without an entry here has an empty device name.
    QString DM_GetTargetDeviceName(const QString& ConfigurationName) override {
        for (const auto& [configuration, device] : TargetDevices)
            if (configuration.compare(ConfigurationName, Qt::CaseInsensitive) == 0) return device;
        return QString();
    }
    void DM_SetAsCurrentProject() override { ++SetAsCurrent; }
    LongBool DM_Compile() override {
        ++Compiles;
        return -1;
    }
    // Compares the path exactly, letter case included, unlike the workspace's method of the same
    // name, which ignores case across its projects.
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& Path) override {
        for (const auto& document : Documents)
            if (document->DM_FullPath() == Path) return document;
        return nullptr;
    }
    void DM_AddSourceDocument(const QString& Path) override {
        // Adding a path twice keeps the first document and its DateUpdates count. Paths that
        // differ in letter case pass this check and become two documents.
        if (!DM_GetDocumentFromPath(Path))
            Documents.push_back(InterfacePtr<IDocument>(new TFakeDocument(Path, this)));
    }
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override { return Storage; }
    // Gives tests the fake itself, for Lines, Sections and Updates. The cast is unchecked, so a
    // replacement put into Storage must be a TFakeOptionsStorage as well.
    TFakeOptionsStorage& Options() { return *static_cast<TFakeOptionsStorage*>(Storage.Get()); }
    void DM_RemoveSourceDocument(const QString& Path) override {
        std::erase_if(Documents, [&](const auto& d) { return d->DM_FullPath() == Path; });
    }
    QStringList DocumentPaths() {
        QStringList paths;
        for (const auto& document : Documents)
            paths << document->DM_FullPath();
        return paths;
    }
    std::vector<InterfacePtr<IConfiguration>> Configurations;
    std::vector<InterfacePtr<IDocument>> Documents;
    // The target device of each configuration (name, device).
    std::vector<std::pair<QString, QString>> TargetDevices;
    int ConstraintUpdates = 0;
    int SetAsCurrent = 0;
    int Compiles = 0;
    InterfacePtr<IOptionsStorage> Storage{new TFakeOptionsStorage};

    QString UserID = QStringLiteral("$1A2B");

private:
    QString FFullPath;
};

// The message panel: each parametric message as its parameter text, its call-back
// parameters after " / ".
class TFakeMessagesManager : public TInterfacedObject<IMessagesManagerStub> {
public:
    TFakeMessagesManager();
    ~TFakeMessagesManager() override;
    // With the parameters "Class=Info|Text=Done" and the call-back parameters "Id=7" the line is
    // "Class=Info|Text=Done / Id=7". The separator is written even when the call-back part is
    // empty.
    void AddMessageParametric(char* MessageParams, char* MessageCallBackParameters) override {
        Messages << QString::fromUtf8(MessageParams) + QStringLiteral(" / ") +
                        QString::fromUtf8(MessageCallBackParameters);
    }
    void AddMessage(const QString& MessageClass, const QString& MessageText, const QString& MessageSource,
                    const QString& MessageDocument, const QString& MessageCallBackProcess,
                    const QString& MessageCallBackParameters, int32_t ImageIndex, bool) override {
        // Builds a line of the same shape as a parametric message, so that OfClass finds both.
        // Passing the three texts in one arg() call keeps a "%1" inside a message text from being
        // taken as a placeholder.
        Messages << QStringLiteral("Class=%1|Text=%2 / %3")
                        .arg(MessageClass, MessageText, MessageCallBackParameters);
        // The line above leaves out the source, document, process and image index; they are kept
        // here. Parametric messages add nothing to this list, so its indexes need not match those
        // of Messages.
        Arguments << QStringList{MessageClass,
                                 MessageText,
                                 MessageSource,
                                 MessageDocument,
                                 MessageCallBackProcess,
                                 MessageCallBackParameters,
                                 QString::number(ImageIndex)};
    }
    // Every argument of each AddMessage, in order: class, text, source, document, call-back
    // process and parameters, image index.
    QList<QStringList> Arguments;
    void BeginUpdate() override {}
    void EndUpdate() override {}
    // It keeps its lines as texts, no message items: a reader of the list finds none.
    int32_t MessagesCount() override { return 0; }
    // Empties the visible lines only. Arguments and ClearedDocuments go on as a history of the
    // whole test.
    void ClearMessages() override {
        ++Clears;
        Messages.clear();
    }
    int Clears = 0;
    // Drops the lines whose document is the path (letter case ignored).
    void ClearMessagesForDocument(const QString& DocumentPath) override {
        ClearedDocuments << DocumentPath;
        // The closing bar makes the path match to its end: clearing "a.Sch" leaves a line with
        // "Document=a.SchDoc|" alone. It also means that a line matches only when another entry
        // follows its document.
        const QString key = QStringLiteral("Document=") + DocumentPath + u'|';
        Messages.removeIf([&](const QString& Line) { return Line.contains(key, Qt::CaseInsensitive); });
    }
    QStringList ClearedDocuments;
    // The messages of a class ("ProcessFlowError", ...).
    QStringList OfClass(const QString& Class) const {
        // The bar keeps "Error" from also matching "ErrorList". Letter case matters here, unlike
        // in ClearMessagesForDocument.
        return Messages.filter(QStringLiteral("Class=") + Class + u'|');
    }
    QStringList Messages;
};

// The workspace a test sets up by filling public fields and then inspects through the same fields.
// Its open projects, hidden projects and free documents are separate lists, and each lookup says
// which of them it searches.
class TFakeWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    TFakeWorkspace();
    ~TFakeWorkspace() override;
    InterfacePtr<IProject> DM_FreeDocumentsProject() override { return FreeDocuments; }
    // Counts up before use, so a new workspace gives ID1, ID2 and so on, the same in each run,
    // which lets tests expect exact identifiers.
    QString DM_GenerateUniqueID() override { return QStringLiteral("ID%1").arg(++UniqueIds); }
    // The open project of the path (without regard to case); nil when none is open.
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& Path) override {
        for (const auto& project : Projects)
            if (project->DM_ProjectFullPath().compare(Path, Qt::CaseInsensitive) == 0) return project;
        return nullptr;
    }
    void DM_AddOutputLine(char* Line, bool) override { OutputLines << QString::fromUtf8(Line); }
    void DM_ClearOutputLines() override { OutputLines.clear(); }
    // The output panel's characters, a line end counting as two.
    int32_t DM_GetOutputCharCount() override {
        int32_t count = 0;
        // The lines "ab" and "" count as (2 + 2) + (0 + 2) = 6. Sizes are in UTF-16 units, as
        // QString counts them.
        for (const QString& line : OutputLines)
            count += int32_t(line.size()) + 2;
        return count;
    }
    InterfacePtr<IMessagesManager> DM_MessagesManager() override { return MessagesManager; }
    // The schematics a test names as placed by a sheet symbol somewhere.
    bool DM_IsReferencedAsDeviceSheet(const QString& Path) override {
        return DeviceSheets.contains(Path, Qt::CaseInsensitive);
    }
    QStringList DeviceSheets;
    int32_t DM_ProjectCount() override { return int32_t(Projects.size()); }
    InterfacePtr<IProject> DM_Projects(int32_t Index) override { return Projects.at(size_t(Index)); }
    // The cast is unchecked: a test that replaces FreeDocuments must put a TFakeProject there.
    TFakeProject& Free() { return *static_cast<TFakeProject*>(FreeDocuments.Get()); }
    TFakeMessagesManager& Messages() { return *static_cast<TFakeMessagesManager*>(MessagesManager.Get()); }
    InterfacePtr<IMessagesManager> MessagesManager{new TFakeMessagesManager};
    // A new document of the kind, as the test's hook makes it (its path); none without one.
    QString DM_CreateNewDocument(const QString& Kind) override {
        // The hook is tested first because calling an empty std::function throws
        // std::bad_function_call.
        return CreateNewDocument ? CreateNewDocument(Kind) : QString();
    }
    std::function<QString(const QString& Kind)> CreateNewDocument;
    InterfacePtr<IProject> DM_FocusedProject() override { return Focused; }
    InterfacePtr<IDocument> DM_FocusedDocument() override { return FocusedDocument; }
    // The document of that path in any open project or the free documents (ignoring case).
    InterfacePtr<IDocument> DM_GetDocumentFromPath(const QString& Path) override {
        // The free documents go last into a copy of the list, so a document in an open project
        // wins over a free one of the same path. Documents of Hidden projects are not found until
        // their project is opened.
        std::vector<InterfacePtr<IProject>> all = Projects;
        all.push_back(FreeDocuments);
        for (const auto& project : all)
            for (int32_t i = 0, n = project->DM_LogicalDocumentCount(); i < n; ++i) {
                const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i);
                if (document->DM_FullPath().compare(Path, Qt::CaseInsensitive) == 0) return document;
            }
        return nullptr;
    }
    // Opens a project of Hidden (moving it to Projects); nil when there is none of that path.
    InterfacePtr<IProject> DM_LoadProjectHidden(const QString& Path) override {
        // A project that is open already is returned as it is and is not noted in LoadedHidden,
        // which therefore lists real openings only, in the caller's spelling of the path.
        if (InterfacePtr<IProject> open = DM_GetProjectFromPath(Path)) return open;
        for (auto it = Hidden.begin(); it != Hidden.end(); ++it)
            if ((*it)->DM_ProjectFullPath().compare(Path, Qt::CaseInsensitive) == 0) {
                // Copied into Projects before the erase, so that the project is held throughout.
                // The erase invalidates the iterator, and the method returns without using it
                // again.
                Projects.push_back(*it);
                Hidden.erase(it);
                LoadedHidden << Path;
                return Projects.back();
            }
        return nullptr;
    }
    // Answers the paths of OpenDialogAnswer (none: cancelled).
    LongBool DM_RunOpenDocumentDialog(const QString& Caption, LongBool, QString&, TFilterKind, int32_t,
                                      InterfacePtr<IStrings>& DocumentPaths) override;
    // Makes a project with the given documents, open or, with Open false, waiting in Hidden for
    // DM_LoadProjectHidden. The reference stays good when the project moves between the two lists,
    // as only the pointer to it moves, but not once nothing holds the project.
    TFakeProject& AddProject(const QString& Path, const QStringList& Documents = {}, bool Open = true) {
        auto* project = new TFakeProject(Path);
        (Open ? Projects : Hidden).push_back(InterfacePtr<IProject>(project));
        for (const QString& document : Documents)
            project->DM_AddSourceDocument(document);
        return *project;
    }

    InterfacePtr<IProject> FreeDocuments;
    std::vector<InterfacePtr<IProject>> Projects;
    // Projects on disk that are not open; DM_LoadProjectHidden opens them.
    std::vector<InterfacePtr<IProject>> Hidden;
    InterfacePtr<IProject> Focused;
    InterfacePtr<IDocument> FocusedDocument;
    QStringList LoadedHidden;
    // Used again for every dialog until the test changes it; running the dialog does not consume
    // it.
    QStringList OpenDialogAnswer;
    QStringList OpenDialogCaptions;
    QStringList OutputLines;
    int UniqueIds = 0;
};

// Stands outside the class but in the header, so it needs inline: without it, two test sources
// that include the header would define the function twice and fail to link.
inline LongBool TFakeWorkspace::DM_RunOpenDocumentDialog(const QString& Caption, LongBool, QString&,
                                                         TFilterKind, int32_t,
                                                         InterfacePtr<IStrings>& DocumentPaths) {
    // A read-only list with its own copy of the paths, so a caller may keep it after the test has
    // changed OpenDialogAnswer.
    class TList : public TInterfacedObject<IStringsStub> {
    public:
        explicit TList(QStringList AItems)
            : FItems(std::move(AItems)) {}
        int32_t GetCount() override { return int32_t(FItems.size()); }
        QString GetItem(int32_t Index) override { return FItems.at(Index); }

    private:
        QStringList FItems;
    };
    // Noted before the answer is looked at, so a cancelled dialog also shows up as having been
    // run.
    OpenDialogCaptions << Caption;
    // On cancel the caller's DocumentPaths is left as it was, neither cleared nor replaced.
    if (OpenDialogAnswer.isEmpty()) return 0;
    DocumentPaths = InterfacePtr<IStrings>(new TList(OpenDialogAnswer));
    return -1;
}

} // namespace testing_support
