/*
 * Ties a project to the server document that stands for its file. The document creates and owns
 * the project, registers it with the workspace for as long as it lives, and passes loading, saving
 * and renaming on to it. A save in a foreign format goes instead to an installed exporter or a
 * saver module, and to a separate file beside the project.
 */
#include "atlasdesk/projects/ProjectDocument.h"

#include <QApplication>
#include <QFileInfo>

#include "rtl/files/Rt_SpecialFolders.h"

#include "atlasdesk/dialogs/ConfigurationManager.h"
#include "atlasdesk/dialogs/Form_ProjectHome.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace atlasdesk {

namespace {

TForeignProjectExporter& Exporter() {
    // A static inside the function exists from the first call on, so an exporter can be installed
    // during start-up whatever the order in which other statics are built.
    static TForeignProjectExporter exporter;
    return exporter;
}

} // namespace

TForeignProjectExporter SetForeignProjectExporter(TForeignProjectExporter AExporter) {
    // After the swap the parameter holds the earlier exporter, which is answered so that it can be
    // put back. An empty one uninstalls.
    std::swap(Exporter(), AExporter);
    return AExporter;
}

QString ForeignExportPath(const QString& ProjectPath, const QString& Kind) {
    const QFileInfo info(ProjectPath);
    // Only the last suffix is dropped: /work/amp.v2.prj gives the base /work/amp.v2, to which the
    // format's own ending is added.
    const QString base = info.path() + u'/' + info.completeBaseName();
    return Kind.contains(QStringLiteral("OrCAD"), Qt::CaseInsensitive) ? base + QStringLiteral(".OrCAD.dsn")
                                                                       : base + QStringLiteral(".Ulko.pcb");
}

TProjectDocument::TProjectDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                                   const QString& AKind, int32_t AProjectKind, bool AFlag)
    : TServerDocument(AModule, AKind, AFileName)
    , ShownInPanel(!AFlag)
    , FProject(CreateProjectOfKind(AProjectKind)) {
    // The project gets its document and its hidden state before the workspace opens it, so whoever
    // the workspace tells finds both set.
    FProject->ServerDocument = static_cast<IServerDocumentImpl*>(this);
    FProject->Hidden = AFlag;
    OpenProjectInWorkspace(FProject.get());
}

TProjectDocument::~TProjectDocument() {
    // The form shows the project: it goes first.
    delete FForm.data();
    // The workspace lets go of the project while it is still whole and linked to its document.
    // Only then is the link cut and the project destroyed.
    CloseProjectInWorkspace(FProject.get());
    FProject->ServerDocument = nullptr;
    FProject.reset();
}

void TProjectDocument::CreateViews() {
    // Widgets need a QApplication. Under a plain core application the document works without
    // views.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* form = new TProjectForm(*FProject);
    // Remembered so that the destructor can delete the form before the project it shows.
    FForm = form;
    auto* view = new TServerDocumentEditorView(GetKind(), static_cast<IServerDocumentImpl*>(this), form);
    AddView(InterfacePtr<IServerDocumentView>(static_cast<IServerDocumentViewImpl*>(view)));
}

QString TProjectDocument::SetFileName(const QString& AFileName) {
    // The project is told before and after, because the path changes in the base class call
    // between the two. The old name is answered.
    FProject->BeforeRename();
    const QString old = TServerDocument::SetFileName(AFileName);
    FProject->AfterRename();
    return old;
}

LongBool TProjectDocument::LoadFromFile() {
    FProject->LoadFromFile(FProject->GetFullPath());
    // The file's age as it was when read is recorded, so a change made to the file afterwards can
    // be told from the version in memory.
    if (const std::optional<int64_t> changed = FProject->FileChangedAsRead()) SetLoadedFileAge(*changed);
    return -1;
}

LongBool TProjectDocument::SaveToFile(const QString& AFormat) {
    // The format is matched as part of the text and without regard to case, so a longer
    // description containing the name also counts.
    const bool foreign = AFormat.contains(QStringLiteral("OrCAD"), Qt::CaseInsensitive) ||
                         AFormat.contains(QStringLiteral("Ulko"), Qt::CaseInsensitive);
    if (!foreign) {
        FProject->SaveToFile(FProject->GetFullPath());
        return -1;
    }
    // The export goes to a file of its own: written over the project file it would lose
    // the project.
    const QString target = ForeignExportPath(FProject->GetFullPath(), AFormat);
    // An installed exporter takes precedence for both formats. This branch is the fallback for one
    // of them, and a saver that answers false becomes an exception, so the caller does not take
    // the save for done.
    if (!Exporter() && AFormat.contains(QStringLiteral("Ulko"), Qt::CaseInsensitive)) {
        if (!SaveProjectInUlkoFormat(FProject->GetFullPath(), target))
            throw Exception(QStringLiteral("The project cannot be saved as %1: the saver module "
                                           "\"Ulkowriter.so\" with \"Fenda16Saver\" is not installed in %2")
                                .arg(AFormat, SpecialFolder_VarnoxSystem()));
        return -1;
    }
    // Only the other format gets here without an exporter, and it has no fallback.
    if (!Exporter())
        throw Exception(
            QStringLiteral("The project cannot be saved as %1: no exporter of that format is installed")
                .arg(AFormat));
    Exporter()(AFormat, FProject->GetFullPath(), target);
    return -1;
}

} // namespace atlasdesk
