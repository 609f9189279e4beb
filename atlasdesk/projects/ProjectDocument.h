// The server document of one project file: it owns the project, reads the file when the
// host loads it and writes it when the host saves it. Failures reach the host as the
// interface's error code.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "rtl/plugin/server/RT_ServerDocument.h"

namespace atlasdesk {

class TProject;
class TProjectForm;

// Writes a project in a foreign format (kinds holding "OrCAD" or "Ulko") from the project
// file Source to Target. Installed by the module that knows the format; without one, the
// Ulko kinds go to the Ulko saver module (SaveProjectInUlkoFormat).
using TForeignProjectExporter =
    std::function<void(const QString& Kind, const QString& Source, const QString& Target)>;
TForeignProjectExporter SetForeignProjectExporter(TForeignProjectExporter Exporter);
// Where the export of a kind goes: beside the project file under a name of its own, never
// the project file itself ("Board.PrjPcb" -> "Board.OrCAD.dsn", "Board.Ulko.pcb").
QString ForeignExportPath(const QString& ProjectPath, const QString& Kind);

class TProjectDocument : public TServerDocument {
public:
    // Makes the project of ProjectKind with this document as its server document.
    TProjectDocument(const InterfacePtr<IServerModule>& AModule, const QString& AFileName,
                     const QString& AKind, int32_t AProjectKind, bool AFlag);
    ~TProjectDocument() override;
    TProject* Project() const { return FProject.get(); }
    QString SetFileName(const QString& AFileName) override;
    // Whether the Projects panel shows the project as opened by the user.
    bool ShownInPanel = true;

protected:
    // The project's home view, when the program has windows.
    void CreateViews() override;
    LongBool LoadFromFile() override;
    LongBool SaveToFile(const QString& AFormat) override;

private:
    std::unique_ptr<TProject> FProject;
    // The view's form; the host's window may have destroyed it already.
    QPointer<TProjectForm> FForm;
};

} // namespace atlasdesk
