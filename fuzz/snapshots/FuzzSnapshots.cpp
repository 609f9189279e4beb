// A release's snapshot over files from outside: a project file, a document of it lying
// outside the project's folder, and what an earlier snapshot (or anyone) left at the
// document's copy: nothing, a file, or with a fourth piece a named pipe; the pieces are
// cut from the input at its NUL bytes. The copy never replaces what is there, which is
// reported exactly when it is no file of the same bytes; the project's copy points each
// relative document path that names the outside document at its copy and leaves every
// other line as it was.
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/releases/ReleaseJournal.h"
#include "atlasdesk/releases/SnapshotCreators.h"
#include "fuzz/FuzzSupport.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "testing/PackagerDoubles.h"

namespace {

using namespace atlasdesk;

QByteArray FileBytes(const QString& Path) {
    QByteArray bytes;
    QString error;
    fuzz::Check(ReadWholeFile(Path, bytes, error));
    return bytes;
}

void WriteFile(const QString& Path, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Bytes) == Bytes.size());
}

// The document paths of a project file, section by section as the rewrite walks them.
QStringList DocumentPaths(const TMemIniFile& Ini) {
    QStringList paths;
    for (int n = 1; Ini.SectionExists(QStringLiteral("Document%1").arg(n)); ++n)
        paths << Ini.ReadString(QStringLiteral("Document%1").arg(n), QStringLiteral("DocumentPath"),
                                QString());
    return paths;
}

// Every section's lines but the document paths.
QStringList OtherLines(const TMemIniFile& Ini) {
    TStringList sections;
    Ini.ReadSections(sections);
    QStringList lines;
    for (int s = 0; s < sections.Count(); ++s) {
        TStringList values;
        Ini.ReadSectionValues(sections[s], values);
        for (int v = 0; v < values.Count(); ++v)
            if (!values[v].startsWith(QLatin1String("DocumentPath="), Qt::CaseInsensitive))
                lines << sections[s] + u'/' + values[v];
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace packager_testing;
    const QList<QByteArray> pieces = fuzz::Bytes(Data, Size).split('\0');
    const QByteArray projectFile = pieces.value(0);
    const QByteArray document = pieces.value(1);
    const bool pipe = pieces.size() > 3;
    const bool earlier = pieces.size() > 2 && !pipe;
    const QByteArray earlierCopy = pieces.value(2);

    const QString root = fuzz::ScratchFolder() + QStringLiteral("/snapshot");
    QDir(root).removeRecursively();
    const QString projectPath = root + QStringLiteral("/Board/Board.PrjPcb");
    WriteFile(projectPath, projectFile);
    WriteFile(root + QStringLiteral("/Board/S.SchDoc"), "inside");
    const QString outside = root + QStringLiteral("/Shared/Common.SchDoc");
    WriteFile(outside, document);
    const QString source = root + QStringLiteral("/Board/Releases/Rel1/Source/");
    const QString copy = source + QStringLiteral("Dependencies/Common.SchDoc");
    if (earlier) WriteFile(copy, earlierCopy);
    if (pipe) {
        QDir().mkpath(QFileInfo(copy).absolutePath());
        fuzz::Check(mkfifo(QFile::encodeName(copy).constData(), 0600) == 0);
    }

    const InterfacePtr<TPackWorkspace> space(new TPackWorkspace);
    const InterfacePtr<TPackProject> project(new TPackProject(projectPath));
    project->Documents.emplace_back(new TPackDocument(root + QStringLiteral("/Board/S.SchDoc")));
    project->Documents.emplace_back(new TPackDocument(outside));
    space->Projects.push_back(project);
    space->Focused = InterfacePtr<IProject>(project.Get());

    TReleaseJournal journal;
    TReleaseSnapshotCreator snapshot;
    snapshot.Workspace = InterfacePtr<IWorkspace>(space.Get());
    snapshot.Journal = &journal;
    snapshot.ReleaseFolder = root + QStringLiteral("/Board/Releases/Rel1/");
    snapshot.Reset();
    fuzz::Check(snapshot.PrepareSnapshotFolder() && snapshot.CollectItems() && snapshot.CopyItems());

    // What was there stays, told exactly when it differs; else the copy is the document.
    if (pipe)
        fuzz::Check(QFileInfo(copy).exists() && !QFileInfo(copy).isFile());
    else
        fuzz::Check(FileBytes(copy) == (earlier ? earlierCopy : document));
    const bool differs = pipe || (earlier && earlierCopy != document);
    fuzz::Check(snapshot.KeptDifferentFiles == (differs ? QStringList{copy} : QStringList{}));
    fuzz::Check(snapshot.SnapshotProjectPath == source + QStringLiteral("Board.PrjPcb"));
    fuzz::Check(FileBytes(snapshot.SnapshotProjectPath) == projectFile);

    fuzz::Check(snapshot.RewriteProjectFile(snapshot.SnapshotProjectPath));
    const TMemIniFile before(projectPath);
    const TMemIniFile after(snapshot.SnapshotProjectPath);
    const QStringList was = DocumentPaths(before);
    const QStringList is = DocumentPaths(after);
    fuzz::Check(was.size() == is.size());
    const QDir projectFolder = QFileInfo(projectPath).absoluteDir();
    for (qsizetype i = 0; i < was.size(); ++i) {
        if (is[i] == was[i]) continue;
        // Only a relative path that names the outside document changes, to its copy.
        fuzz::Check(is[i] == QStringLiteral("Dependencies/Common.SchDoc"));
        fuzz::Check(!was[i].startsWith(u'/') && !was[i].startsWith(u'\\') && !was[i].contains(u':'));
        fuzz::Check(QDir::cleanPath(projectFolder.absoluteFilePath(QString(was[i]).replace(u'\\', u'/')))
                        .compare(outside, Qt::CaseInsensitive) == 0);
    }
    fuzz::Check(OtherLines(after) == OtherLines(before));
    return 0;
}
