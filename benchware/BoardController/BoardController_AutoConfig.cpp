/*
 * Turns the identities read from the fitted boards into two parameter strings and into a
 * configuration of an FPGA project. What is known of a board class comes from its constraint file,
 * which is loaded into a short-lived configuration of the free-documents project, walked group by
 * group and removed again. ResolvePlugInSites runs first on each path and yields a site list that
 * the later steps index by record number. Configuring a project writes a mapping file that joins
 * connectors by their index, then adds it and the boards' library files to a new configuration.
 */
#include "benchware/BoardController/BoardController_AutoConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/Exception.h"
#include "platform/WholeFile.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace benchware {

namespace {

// WriteInstanceConstraintFile compares this with a project's full path to recognise the
// free-documents project, which has no folder of its own to write beside.
const QString& FreeDocumentsPath() {
    static const QString path = QStringLiteral("Free Documents");
    return path;
}

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Calls Visit for every constraint group of the configuration.
template <class F> void ForEachGroup(IConfiguration& Configuration, F&& Visit) {
    // The count is read once before the loop, so Visit must not add or remove groups. A null group
    // is skipped, and Visit gets a reference that is valid only during the call.
    const int32_t count = Configuration.DM_ConstraintGroupCount();
    for (int32_t i = 0; i < count; ++i)
        if (InterfacePtr<IConstraintGroup> group = Configuration.DM_ConstraintGroups(i)) Visit(*group);
}

// Calls Visit(kind, data) for every constraint of the group.
template <class F> void ForEachConstraint(IConstraintGroup& Group, F&& Visit) {
    const int32_t count = Group.DM_ConstraintCount();
    for (int32_t i = 0; i < count; ++i)
        if (InterfacePtr<IConstraint> constraint = Group.DM_Constraints(i))
            Visit(constraint->DM_Kind(), constraint->DM_Data());
}

QString ConstraintData(IConstraintGroup& Group, const QString& Kind, const QString& Default) {
    QString data = Default;
    // ForEachConstraint cannot be stopped early, so this flag makes the first constraint of the
    // kind win over later ones. A constraint that is present but empty still replaces Default.
    bool found = false;
    ForEachConstraint(Group, [&](const QString& kind, const QString& value) {
        if (!found && SameText(kind, Kind)) {
            data = value;
            found = true;
        }
    });
    return data;
}

// "<Index>|<target identifier>" of every "Connector" group that Accept takes.
template <class F> QStringList Connectors(IConfiguration& Configuration, F&& Accept) {
    QStringList list;
    ForEachGroup(Configuration, [&](IConstraintGroup& group) {
        // A connector without an "Index" constraint is listed with the index -1. The entries are
        // newly built strings, so the list stays usable after the configuration it was read from
        // is gone.
        if (SameText(group.DM_TargetKindString(), QStringLiteral("Connector")) && Accept(group))
            list << ConstraintData(group, QStringLiteral("Index"), QStringLiteral("-1")) + u'|' +
                        group.DM_TargetId();
    });
    return list;
}

InterfacePtr<IProject> FreeDocumentsProject() {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    return workspace ? workspace->DM_FreeDocumentsProject() : nullptr;
}

// A configuration of the free-documents project that lives only for one query: its files
// leave the project's documents and the configuration goes when the object does.
class TTemporaryConfiguration {
public:
    TTemporaryConfiguration(IProject& Project, InterfacePtr<IConfiguration> Configuration)
        : FProject(Project)
        , FConfiguration(std::move(Configuration)) {}
    // The order matters: the file paths are read from the configuration, so the files go before it
    // does, and the constraints are updated last, once both are out of the project. An exception
    // must not leave a destructor, least of all while another one is unwinding the stack.
    ~TTemporaryConfiguration() {
        if (!FConfiguration) return;
        try {
            RemoveConfigurationFiles(FProject, *FConfiguration);
            FProject.DM_RemoveConfigurationByName(FConfiguration->DM_Name());
            FProject.DM_UpdateConstraints();
        } catch (const Exception&) {
            // The query's own error, if any, is the one to report.
        }
    }
    TTemporaryConfiguration(const TTemporaryConfiguration&) = delete;
    TTemporaryConfiguration& operator=(const TTemporaryConfiguration&) = delete;
    IConfiguration* operator->() const { return FConfiguration.Get(); }
    explicit operator bool() const { return bool(FConfiguration); }
    IConfiguration& operator*() const { return *FConfiguration; }

private:
    // Held by reference: the caller's project pointer has to outlive this object, which is why the
    // callers declare it first.
    IProject& FProject;
    InterfacePtr<IConfiguration> FConfiguration;
};

QStringList ReadLines(const QString& Path) {
    QByteArray bytes;
    QString error;
    // An unreadable file gives an empty list, which WriteInstanceConstraintFile sees as different
    // from the wanted lines, so it writes the file anew.
    if (!ReadWholeFile(Path, bytes, error)) return {};
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    // The newline that ends the last line would otherwise leave an empty entry here, and a file
    // compared with the lines it was written from would never match.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void SaveLines(const QStringList& Lines, const QString& Path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open or write leaves an existing mapping file as it was.
    QSaveFile file(Path);
    const QByteArray text = (Lines.join(u'\n') + u'\n').toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Exception(
            QStringLiteral("Cannot write the board-mapping file %1: %2").arg(Path, file.errorString()));
}

} // namespace

QString ConstraintFileHeader() {
    return QStringLiteral("Record=FileHeader | Id=JKW Constraints v1.0");
}

// The target is the instance name while PCB keeps the class as it is: class "AB.01" gives
// "TargetId=AB_01 | PCB=AB.01". ConnectorMapRecord refers to boards by the same instance name, so
// both must go through MakeInstanceName.
QString PCBInstanceRecord(const QString& ClassId) {
    return QStringLiteral("Record=Constraint | TargetKind=PCBInstance | TargetId=") +
           MakeInstanceName(ClassId) + QStringLiteral(" | PCB=") + ClassId;
}

QString MakeInstanceName(const QString& Text) {
    return QString(Text).replace(u'.', u'_');
}

QString GetField(const QString& Text, int32_t N) {
    const QStringList fields = Text.split(u'|');
    // Splitting gives at least one field even for an empty text, so the clamped index is valid.
    // For "3|J5", N = 1 and N = 7 both give "J5", and a negative N gives "3".
    return fields.at(std::clamp<qsizetype>(N, 0, fields.size() - 1));
}

QString LibraryConstraintFilePath(const QString& ClassId) {
    return QDir(SpecialFolder_VarnoxConstraintFiles()).filePath(ClassId + QStringLiteral(".Constraint"));
}

bool AddLibraryConstraintFile(IProject& Project, IConfiguration& Configuration, bool OpenIfNeeded,
                              const QString& ClassId) {
    const QString path = LibraryConstraintFilePath(ClassId);
    // The empty class is refused separately because its path would be that of a file named just
    // ".Constraint".
    if (ClassId.isEmpty() || !QFileInfo(path).isFile()) return false;
    // A document the project already holds is only marked as modified now. Otherwise it is opened
    // through the host and joins the project's documents only if that succeeds; the configuration
    // gets the path in either case.
    if (InterfacePtr<IDocument> document = Project.DM_GetDocumentFromPath(path)) {
        document->DM_UpdateDateModified();
    } else if (OpenIfNeeded) {
        InterfacePtr<IClient> client = Client();
        if (client && client->OpenDocument(QStringLiteral("Constraint"), path))
            Project.DM_AddSourceDocument(path);
    }
    Configuration.DM_AddConstraintFile(path);
    return true;
}

QString WriteInstanceConstraintFile(IProject& Project, IConfiguration& Configuration,
                                    const QString& ClassId) {
    QString folder;
    // The free-documents project gets a folder under the system's temporary directory, created on
    // demand; any other project gets the file in its own folder.
    if (Project.DM_ProjectFullPath() == FreeDocumentsPath()) {
        folder = QDir::temp().filePath(QStringLiteral("VarnoxTemp"));
        if (!QDir().mkpath(folder))
            throw Exception(QStringLiteral("Cannot create the folder %1.").arg(folder));
    } else {
        folder = QFileInfo(Project.DM_ProjectFullPath()).absolutePath();
    }
    const QString path =
        QDir(folder).filePath(MakeInstanceName(ClassId) + QStringLiteral("_Instance.Constraint"));
    const QStringList lines{ConstraintFileHeader(), PCBInstanceRecord(ClassId)};
    // An instance file that already says this is left as it is.
    if (!QFileInfo::exists(path) || ReadLines(path) != lines) {
        TStringList strings;
        strings.Assign(lines);
        if (!SaveStringsWithOwnershipCheck(strings, path))
            throw Exception(QStringLiteral("Cannot write the board instance file %1.").arg(path));
    }
    Configuration.DM_AddConstraintFile(path);
    return path;
}

QString FreeConfigurationName(IProject& Project, const QString& Name) {
    QString name = Name;
    // The plain name is tried first, then the suffixes from 1 up. With "Foo" and "Foo_1" taken the
    // answer is "Foo_2".
    for (int32_t n = 1; Project.DM_GetConfigurationByName(name); ++n)
        name = Name + QStringLiteral("_%1").arg(n);
    return name;
}

// Info must hold at least one record and Index must lie within it. The main board's file is loaded
// whichever board is asked about, since it is the one that names the sites. A class without a
// library file does not stop the lookup: the configuration just holds fewer groups, and null is
// returned only when none could be added.
InterfacePtr<IConfiguration> CreateLookupConfiguration(const TBoardId_CachedInfo& Info, int32_t Index,
                                                       IProject& Project) {
    const QString mainClass = Info.Items(0).ClassId;
    const QString classId = Info.Items(Index).ClassId;
    InterfacePtr<IConfiguration> configuration = Project.DM_AddConfiguration(
        FreeConfigurationName(Project, MakeInstanceName(QStringLiteral("VarnoxLocalConfig") + classId)));
    if (!configuration) return nullptr;
    AddLibraryConstraintFile(Project, *configuration, true, mainClass);
    AddLibraryConstraintFile(Project, *configuration, true, classId);
    WriteInstanceConstraintFile(Project, *configuration, mainClass);
    Project.DM_UpdateConstraints();
    return configuration;
}

void RemoveConfigurationFiles(IProject& Project, IConfiguration& Configuration) {
    // All paths are collected before the first removal, so that removing documents cannot disturb
    // the count and indexes being walked.
    QStringList paths;
    const int32_t count = Configuration.DM_ConstraintsFileCount();
    for (int32_t i = 0; i < count; ++i)
        paths << Configuration.DM_ConstraintsFilePath(i);
    for (const QString& path : paths)
        Project.DM_RemoveSourceDocument(path);
}

// Appends to Sites, which the callers pass in empty. On success it holds at least Info.Count()
// entries, and the callers rely on that when they take sites.at(i) for record i.
bool ResolvePlugInSites(const TBoardId_CachedInfo& Info, QStringList& Sites) {
    if (Info.Count() == 0) return false;
    Sites << QStringLiteral("0|TP");
    // Without a workspace the board library cannot be read: the plug-ins keep blank site
    // names, as with a main board that has no description, and the boards' identities
    // are still told.
    if (InterfacePtr<IProject> free = FreeDocumentsProject()) {
        TTemporaryConfiguration lookup(*free, CreateLookupConfiguration(Info, 0, *free));
        // Having a workspace but getting no lookup configuration is a failure, unlike having no
        // workspace at all, which falls through to the blank names.
        if (!lookup) return false;
        ForEachGroup(*lookup, [&](IConstraintGroup& group) {
            if (!SameText(group.DM_TargetKindString(), QStringLiteral("PlugIn"))) return;
            ForEachConstraint(group, [&](const QString& kind, const QString& data) {
                if (SameText(kind, QStringLiteral("IdIndex"))) Sites << data + u'|' + group.DM_TargetId();
            });
        });
    }
    // The first number is the entry's position and the second counts the blanks from 0. Three
    // records with one described site "1|A" give "0|TP", "1|A" and "2|Blank0".
    for (int32_t blank = 0; Sites.size() < Info.Count(); ++blank)
        Sites << QStringLiteral("%1|Blank%2").arg(Sites.size()).arg(blank);
    return true;
}

QString TessaplexConfigurationText(const TBoardId_CachedInfo& Info) {
    QStringList sites;
    if (!ResolvePlugInSites(Info, sites)) return QString();
    QString text;
    // Starts at -1 so that the main board, the first present record, takes 0 and is not counted as
    // a plug-in. A main board with two plug-ins gives PlugIn0, PlugIn1 and PlugInCount 2. Records
    // of empty sites are skipped without using up a number.
    int32_t n = -1;
    for (int32_t i = 0; i < Info.Count(); ++i) {
        const TBoardId_PlugInInfo& board = Info.Items(i);
        if (!board.Present) continue;
        ++n;
        const QString site = GetField(sites.at(i), 1);
        if (n > 0) SetState_ParameterInString(text, QStringLiteral("PlugIn%1").arg(n - 1), site);
        SetState_ParameterInString(text, QStringLiteral("UniqueId_") + site, board.UniqueId);
        SetState_ParameterInString(text, QStringLiteral("ClassId_") + site, board.ClassId);
        SetState_ParameterInString(text, QStringLiteral("BatchId_") + site, board.BatchId);
        SetState_ParameterInString(text, QStringLiteral("VendorId_") + site, board.VendorId);
    }
    SetState_ParameterInString(text, QStringLiteral("PlugInCount"), QString::number(n));
    return text;
}

namespace {

// The picture, position and description of one board under the keys PlugIn<N>...: its
// own ("PCB" group) or where it sits on the main board ("PlugIn" group, keys _MB_...).
void WriteBoardDescription(QString& Text, IConstraintGroup& Group, const QString& Name, bool Own, int32_t N) {
    const QString key = QStringLiteral("PlugIn%1").arg(N);
    QString ignored;
    // The picture is set only by the first call for a board, whereas the name below is overwritten
    // by each call. The caller's order of the two calls thus decides both.
    if (!GetState_ParameterFromString(Text, key + QStringLiteral("_File"), ignored))
        SetState_ParameterInString(Text, key + QStringLiteral("_File"),
                                   ConstraintData(Group, QStringLiteral("Image"), QString()));
    SetState_ParameterInString(Text, key, Name);
    const QString prefix = Own ? QStringLiteral("_") : QStringLiteral("_MB_");
    // Missing values become "0", so the keys exist once a group was found. A board without a
    // "PlugIn" group gets no _MB_ keys at all, and ReadPlacement then fails for it.
    for (const char* kind : {"ImageOffsetX", "ImageOffsetY", "ImageRotation"})
        SetState_ParameterInString(Text, key + prefix + QLatin1String(kind),
                                   ConstraintData(Group, QLatin1String(kind), QStringLiteral("0")));
    if (Own)
        SetState_ParameterInString(Text, key + QStringLiteral("_Description"),
                                   ConstraintData(Group, QStringLiteral("Description"), QString()));
}

void DescribeBoard(const TBoardId_CachedInfo& Info, const QStringList& Sites, QString& Text, int32_t N,
                   int32_t I) {
    InterfacePtr<IProject> free = FreeDocumentsProject();
    if (!free) return;
    TTemporaryConfiguration lookup(*free, CreateLookupConfiguration(Info, I, *free));
    if (!lookup) return;
    const QString classId = Info.Items(I).ClassId;
    const QString site = GetField(Sites.at(I), 1);
    // The board's own description first, so that its picture names the board and the
    // plug-in ends up under its site's name, whatever order the workspace lists groups in.
    ForEachGroup(*lookup, [&](IConstraintGroup& group) {
        if (SameText(group.DM_TargetKindString(), QStringLiteral("PCB")) &&
            SameText(group.DM_TargetId(), classId))
            WriteBoardDescription(Text, group, classId, true, N);
    });
    // The site name has to match exactly here, while the class above is compared without regard to
    // case.
    ForEachGroup(*lookup, [&](IConstraintGroup& group) {
        if (SameText(group.DM_TargetKindString(), QStringLiteral("PlugIn")) && group.DM_TargetId() == site)
            WriteBoardDescription(Text, group, site, false, N);
    });
}

} // namespace

QString ConfiguredBoardInfoText(const TBoardId_CachedInfo& Info) {
    QStringList sites;
    if (!ResolvePlugInSites(Info, sites)) return QString();
    QString text;
    // This count includes the main board as PlugIn0, unlike the one in TessaplexConfigurationText:
    // a main board with two plug-ins gives PlugInCount 3 here. A board is counted even when no
    // description of it was found, and without a main board the count is 0.
    int32_t n = 0;
    if (Info.Items(0).Present) {
        for (int32_t i = 0; i < Info.Count(); ++i) {
            if (!Info.Items(i).Present) continue;
            DescribeBoard(Info, sites, text, n, i);
            ++n;
        }
    }
    SetState_ParameterInString(text, QStringLiteral("PlugInCount"), QString::number(n));
    return text;
}

InterfacePtr<IConfiguration> CreateTargetConfiguration(IProject& Project, const QString& MainClassId,
                                                       const QString& SecondClassId) {
    // Main class "AB.01" with second class "PB.02" gives "AB_01_PB_02". Further boards do not
    // enter the name, so assemblies that differ only there are told apart by the suffix of
    // FreeConfigurationName.
    const QString name =
        MakeInstanceName(SecondClassId.isEmpty() ? MainClassId : MainClassId + u'_' + SecondClassId);
    return Project.DM_AddConfiguration(FreeConfigurationName(Project, name));
}

QString FindPlugInConnector(const QStringList& PlugInConnectors, const QString& Index) {
    QString name;
    // The loop runs on after a match, so the last one wins. The name is all that follows the first
    // bar, and the index is compared as text: "1" does not match "01".
    for (const QString& entry : PlugInConnectors)
        if (GetField(entry, 0) == Index) name = entry.mid(entry.indexOf(u'|') + 1);
    return name;
}

QString ConnectorMapRecord(const QString& MainClassId, const QString& PlugInClassId,
                           const QString& MainConnector, const QString& PlugInConnector) {
    // The plug-in's connector is the target and the main board's the partner: plug-in "PB.02" with
    // J2 on main board "AB.01" with J7 gives "TargetId=PB_02.J2 | ConnectTo=AB_01.J7".
    return QStringLiteral("Record=Constraint | TargetKind=ConnectorMap | TargetId=") +
           MakeInstanceName(PlugInClassId) + u'.' + PlugInConnector + QStringLiteral(" | ConnectTo=") +
           MakeInstanceName(MainClassId) + u'.' + MainConnector;
}

void MapPlugInConnectors(QStringList& Lines, const QString& Site, const QString& PlugInClassId,
                         const TBoardId_CachedInfo& Info) {
    InterfacePtr<IProject> free = FreeDocumentsProject();
    if (!free) return;
    QStringList mainMatches;
    {
        // The braces end this lookup before the next one is created, so the main board's groups
        // are out of the project when the plug-in's own connectors are read.
        TTemporaryConfiguration lookup(*free, CreateLookupConfiguration(Info, 0, *free));
        if (!lookup) return;
        mainMatches = Connectors(*lookup, [&](IConstraintGroup& group) {
            // A connector serves the site when the value of any of its constraints is the site's
            // name; the constraint's kind is not looked at.
            bool serves = false;
            ForEachConstraint(
                group, [&](const QString&, const QString& data) { serves = serves || SameText(data, Site); });
            return serves;
        });
    }
    QStringList plugInConnectors;
    {
        TTemporaryConfiguration own(*free, free->DM_AddConfiguration(MakeInstanceName(
                                               QStringLiteral("VarnoxTempConfig_") + PlugInClassId)));
        if (!own) return;
        AddLibraryConstraintFile(*free, *own, true, PlugInClassId);
        free->DM_UpdateConstraints();
        plugInConnectors = Connectors(*own, [](IConstraintGroup&) { return true; });
    }
    // The index joins the two lists: "1|HDR_A" on the main board and "1|HDR_1" on the plug-in give
    // one map record from HDR_1 to HDR_A.
    for (const QString& match : mainMatches) {
        const QString plugInConnector = FindPlugInConnector(plugInConnectors, GetField(match, 0));
        // A main-board connector the plug-in has no counterpart for stays unconnected.
        if (plugInConnector.isEmpty()) continue;
        Lines << ConnectorMapRecord(Info.Items(0).ClassId, PlugInClassId, match.mid(match.indexOf(u'|') + 1),
                                    plugInConnector);
    }
}

// The sites are resolved before the project is touched, so a failure there leaves it unchanged.
// The new configuration's name is then needed for the mapping file, and the constraints are
// updated once, after all files were added.
bool ConfigureFpgaProjectFromInfo(const TBoardId_CachedInfo& Info, IProject& Project) {
    QStringList sites;
    if (!ResolvePlugInSites(Info, sites)) return false;
    const QString mainClass = Info.Items(0).ClassId;
    InterfacePtr<IConfiguration> configuration =
        CreateTargetConfiguration(Project, mainClass, Info.Count() > 1 ? Info.Items(1).ClassId : QString());
    if (!configuration) return false;
    if (Info.PresentCount() > 1) {
        QStringList lines{ConstraintFileHeader(), PCBInstanceRecord(mainClass)};
        // Starts at 1 because the main board's instance record already heads the list. A plug-in
        // without a library file gets no instance or connector records; it turns up in the warning
        // below instead.
        for (int32_t a = 1; a < Info.Count(); ++a) {
            const TBoardId_PlugInInfo& board = Info.Items(a);
            if (!board.Present || board.ClassId.isEmpty() ||
                !QFileInfo(LibraryConstraintFilePath(board.ClassId)).isFile())
                continue;
            lines << PCBInstanceRecord(board.ClassId);
            MapPlugInConnectors(lines, GetField(sites.at(a), 1), board.ClassId, Info);
        }
        const QString path =
            QDir(QFileInfo(Project.DM_ProjectFullPath()).absolutePath())
                .filePath(configuration->DM_Name() + QStringLiteral("_BoardMapping.Constraint"));
        // Without the mapping file the configuration would place no plug-in, so it is taken out of
        // the project again before the error goes on to the caller.
        try {
            SaveLines(lines, path);
        } catch (const Exception&) {
            Project.DM_RemoveConfigurationByName(configuration->DM_Name());
            throw;
        }
        Project.DM_AddSourceDocument(path);
        configuration->DM_AddConstraintFile(path);
    }
    QStringList undescribed;
    for (int32_t i = 0; i < Info.Count(); ++i)
        if (Info.Items(i).Present &&
            !AddLibraryConstraintFile(Project, *configuration, true, Info.Items(i).ClassId))
            undescribed << (Info.Items(i).ClassId.isEmpty() ? QStringLiteral("a board without a type")
                                                            : Info.Items(i).ClassId);
    Project.DM_UpdateConstraints();
    // The configuration is made all the same; the user hears which boards it lacks.
    if (!undescribed.isEmpty())
        ShowWarning(
            QStringLiteral("The configuration %1 has no constraint file of %2: the board library (%3) "
                           "does not describe %4. Add the board's pins to the configuration's own "
                           "constraint file.")
                .arg(configuration->DM_Name(), undescribed.join(QStringLiteral(", ")),
                     SpecialFolder_VarnoxConstraintFiles(),
                     undescribed.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    return true;
}

bool ConfigureFpgaProjectFromBoards(TTessacommController& Controller, IProject& Project) {
    TBoardId_CachedInfo info;
    if (!Controller.ReadPlugInBoards(info)) return false;
    return ConfigureFpgaProjectFromInfo(info, Project);
}

QString TTessacommController::GetDeviceParameter(const QString& Name) {
    const bool configuration = SameText(Name, QStringLiteral("TessaplexConfiguration"));
    // Unknown names are answered before the boards are read, so they cost no traffic. An empty
    // answer can therefore mean an unknown name or identities that could not be read.
    if (!configuration && !SameText(Name, QStringLiteral("ConfiguredBoardInfo"))) return QString();
    TBoardId_CachedInfo info;
    if (!ReadPlugInBoards(info)) return QString();
    return configuration ? TessaplexConfigurationText(info) : ConfiguredBoardInfoText(info);
}

bool TTessacommController::ConfigureFpgaProject(const InterfacePtr<IProject>& Project) {
    InterfacePtr<IFPGAProject> fpga;
    // A null project or one that is not an FPGA project is refused before the boards are read.
    if (!Project || !::Supports(Project.Get(), fpga)) return false;
    return ConfigureFpgaProjectFromBoards(*this, *fpga);
}

} // namespace benchware
