// A KiCad footprint library (a ".pretty" folder of ".kicad_mod" files) as this editor's
// library ("PCBLIB"): its footprints, each read as a component standing at 0,0 of a board
// of its own (with its pads, texts and drawings), which the library tools and scripts list,
// look up by name and draw. The library is read when first asked for and again once a file
// of its folder changed. A footprint's description and pads are edited through the library
// interfaces (PcbLibraryPads.h); the save writes them into the footprint's file, every other byte as read,
// and writes over a library another program changed since it was read only when the user says so.
#pragma once

#include <map>
#include <memory>

#include <QDateTime>
#include <QStringList>

#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbLibraryPads.h"
#include "rtl/idl/PCBServerInterfacesDefaults.h"
#include "rtl/plugin/server/RT_ServerDocument.h"

namespace pcb_editor {

class TPcbServer;

struct TPcbFootprintLibrary {
    QString Folder;
    // The folder's footprint files as read (name, size, time), to know when it changed.
    QStringList Signature;
    // Each footprint a component of this board, in file-name order.
    std::unique_ptr<TPcbBoard> Footprints;
    // Each footprint's file as read and its description then, by its name, which the save
    // compares and edits.
    struct TRead {
        QString File;
        QByteArray Bytes;
        QString Description;
        // Its pads as the file holds them, in the file's order.
        std::vector<TReadPad> Pads;
    };
    std::map<QString, TRead> Read;
};

// The library folder of a path: the ".pretty" folder itself, or the one a ".kicad_mod" is in.
QString FootprintLibraryFolder(const QString& APath);
// What the folder's footprint files are now (see Signature).
QStringList FootprintLibrarySignature(const QString& AFolder);
// Reads every footprint of the folder; EFileError names the file and place of what cannot
// be read.
std::unique_ptr<TPcbFootprintLibrary> ReadFootprintLibrary(const QString& AFolder);

// The footprint of one ".kicad_mod" file standing at 0,0 of a board of its own (a copy that
// may be moved and turned); EFileError names the file and place of what cannot be read.
std::unique_ptr<TPcbBoard> ReadFootprintFile(const QString& APath);

// Writes each footprint of the library as a library of its own, "<footprint>.pretty" in the
// output folder holding the footprint's file with its edits; without overwrite a folder
// that exists already makes the name "<footprint>_<n>.pretty". Every file is made before
// one is written: what a file cannot hold raises (EFileError) with nothing written.
void SplitFootprintLibrary(TPcbFootprintLibrary& ALibrary, const QString& AOutputFolder, bool AOverwrite);

// The library interface over a library the server holds.
InterfacePtr<IPCB_Library> LibraryInterface(TPcbFootprintLibrary& ALibrary);

// A footprint library opened as a document (a ".kicad_mod" file opens its folder's library).
class TPcbLibDocument : public TServerDocument {
public:
    TPcbLibDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                    const QString& AFileName, TPcbServer& AServer);
    ~TPcbLibDocument() override;

protected:
    void CreateViews() override;
    LongBool LoadFromFile() override;
    LongBool SaveToFile(const QString& AFormat) override;

public:
    QString SetFileName(const QString& AFileName) override;

private:
    InterfacePtr<TPcbServer> FServer;
    QStringList FSignature;
    // The library folder of the document's own name: a save into the workspace's temporary
    // copy beside the file still writes the library the document shows.
    QString FLibraryFolder;
};

} // namespace pcb_editor
