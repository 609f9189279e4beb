// The offline integrated library maker: each chosen table of a database library (or SVN
// database library) becomes a library package of its own beside its schematic library (the
// table's components as the schematic editor places them), its PCB library (the footprints
// they use, one name each) and the other model files, compiled into an integrated library.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "atlasdesk/libtools/Manage_LibrarySplit.h"
#include "atlasdesk/projects/VariantOption.h"
#include "platform/StringList.h"
#include "rtl/idl/WorkspaceInterfaces.h"

class QLineEdit;
class QToolButton;

namespace atlasdesk {

class TDatabaseLibDocument;

struct TDBTable {
    TDBTable();
    QString TableName;
    // Sorted, without repeats; keys that differ only in letter case are two components.
    TStringList ComponentKeys;
    bool Convert = true;
};

// The chosen library; the document it opened is closed when it goes.
class TDBLibrary {
public:
    TDBLibrary(QString AFileName, QString ADocumentKind);
    ~TDBLibrary();
    TDBLibrary(const TDBLibrary&) = delete;
    TDBLibrary& operator=(const TDBLibrary&) = delete;
    // The database library of the document, opened on first need (asked of the client
    // once); nil when it cannot be had.
    TDatabaseLibDocument* Document();

    QString FileName;
    QString DocumentKind;
    TDatabaseLibDocument* LibraryDocument = nullptr; // held by its server document
    bool WasOpen = false;
    std::vector<std::unique_ptr<TDBTable>> Tables;

private:
    InterfacePtr<IServerDocument> FServerDocument;
    bool FAsked = false;
};

// A footprint met while a table is converted.
struct TLibraryModel {
    QString ModelName;
    QString LibraryPath;
    QString UniqueName;
};

class TIntLibMakerManager {
public:
    // Text of the step (the library's path, a line break and the step) and how far the
    // progress moves.
    using TStep = std::function<void(const QString& Text, int Advance)>;

    // An existing file, not listed yet, of a database library kind; false otherwise (nothing
    // is added).
    bool Offer(const QString& Path);
    void Clear() { Libraries.clear(); }
    // Each library's tables with their component keys, every table to convert.
    void Analyze(const TStep& Step);
    int TableCount() const;
    // The progress's end of the conversion: per library whose document can be had 2, and
    // per table to convert its keys + 3.
    int ConversionStepCount();
    // Every table to convert, each into a folder of its own in the output folder; a table
    // that fails is reported in Failures ("Table <name>: <reason>") and the others go on.
    void Convert(const TStep& Step);
    // The packages made, in order.
    QStringList Packages;
    QStringList Failures;

    TIntLibMakerOption Options;
    std::map<QString, std::unique_ptr<TDBLibrary>, TCaseLess> Libraries;

private:
    // The table converted into Folder; empty, or why it failed.
    QString ConvertTable(TDBLibrary& Library, const TDBTable& Table, const QString& Folder,
                         const TStep& Step);
};

class TIntLibMakerForm : public TLibraryToolWizard {
public:
    enum TPage : int {
        eSheet_Start,
        eSheet_Library,
        eSheet_Analyze,
        eSheet_Option,
        eSheet_Output,
        eSheet_Finish
    };

    explicit TIntLibMakerForm(QWidget* Owner = nullptr);
    ~TIntLibMakerForm() override;

    // "Context=Document": the library is the document of the client's current view.
    void TakeContext(const QString& Parameters);
    void Button_LibraryClick();
    void Button_OutputDirPathClick();
    // The check of a row of Grid_Table changed.
    void Grid_TableConvertChanged(QTreeWidgetItem* Row);
    TIntLibMakerManager& Manager() { return FManager; }
    // The failures the conversion stopped on; empty after a success.
    QString OutputError() const { return FOutputError; }

    QLineEdit* Edit_Library;
    QToolButton* Button_Library;
    QTreeWidget* Grid_Table;
    QLineEdit* Edit_OutputDirPath;
    QToolButton* Button_OutputDirPath;

protected:
    void PageChanged(int OldPage, int NewPage) override;
    bool NextAllowed(int Page) const override;

private:
    void Analyze();
    void Convert();
    void FillTableGrid();
    // The table of a grid row (rows follow the libraries' tables in order).
    TDBTable* TableOfRow(int Row) const;

    TIntLibMakerManager FManager;
    QString FOutputError;
    bool FFilling = false;
};

// The process "IntLibMaker": the wizard with the stored output folder (stored back on
// Finish).
void RunIntLibMaker(const QString& Parameters);

} // namespace atlasdesk
