// Database link and library file bytes, and data link files, read without a database: a
// link file gives a document whose links hold together and survive being written and read
// again; a data link file gives its init string or one EDatabaseError.
#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/SVNDatabaseLibDocument.h"
#include "fuzz/FuzzSupport.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    // A data link file: its init string names a database or the reader says why not.
    const QString udl = fuzz::WriteScratchFile(QStringLiteral("Link.udl"), bytes);
    try {
        const QString init = ReadDataLinkFile(udl);
        fuzz::Check(!init.isEmpty() && !init.contains(u'\n'));
    } catch (const EDatabaseError& e) {
        fuzz::Check(!e.Message().isEmpty());
    }

    const QString path = fuzz::WriteScratchFile(QStringLiteral("Fuzz.DBLib"), bytes);
    InterfacePtr<IServerDocument> held =
        TServerDocument::Make<TDatabaseLibDocument>(nullptr, path, QStringLiteral("DATABASELIB"));
    auto* library = static_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(held.Get()));
    fuzz::Check(library != nullptr);
    library->LoadLinksFromFile();
    for (const auto& table : library->TableLinks) {
        fuzz::Check(table->TableName.size() <= 255 && table->SchemaName.size() <= 255);
        for (const auto& link : table->FieldLinks)
            fuzz::Check(link->OwnerTable == table.get() && link->FieldType <= 1);
        // Without a database a lookup finds nothing and fails nowhere.
        const TWhereFill fill = table->BuildWhereClause(QStringLiteral("a[[/\\]]b'c"));
        fuzz::Check(fill.Ok || fill.Text.isEmpty());
        fuzz::Check(fill.Statement.Values.size() <= table->CountWherePlaceholders());
    }
    // No database is ever reached from here: without a connection a lookup finds nothing.
    const QString connection = library->ConnectionString;
    library->ConnectionString.clear();
    fuzz::Check(library->GetParametersForComponent(0, QStringLiteral("x")).isEmpty());
    library->ConnectionString = connection;

    // Written and read again: the same tables and links.
    TMemIniFile written{QString()};
    library->WriteLinks(written);
    TStringList lines;
    written.GetStrings(lines);
    const QString again = fuzz::WriteScratchFile(
        QStringLiteral("Again.DBLib"), "[OutputDatabaseLinkFile]\nVersion=1.1\n" + lines.Text().toUtf8());
    InterfacePtr<IServerDocument> heldAgain =
        TServerDocument::Make<TDatabaseLibDocument>(nullptr, again, QStringLiteral("DATABASELIB"));
    auto* reread = static_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(heldAgain.Get()));
    reread->LoadLinksFromFile();
    fuzz::Check(reread->TableLinks.size() == library->TableLinks.size());

    // The same bytes as an SVN library: its repository URL and search path survive being
    // written and read again (without the Subversion provider they are kept as written).
    const QString svnPath = fuzz::WriteScratchFile(QStringLiteral("Fuzz.SVNDBLib"), bytes);
    InterfacePtr<IServerDocument> heldSvn =
        TServerDocument::Make<TSVNDatabaseLibDocument>(nullptr, svnPath, QStringLiteral("SVNDATABASELIB"));
    auto* svn = static_cast<TSVNDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(heldSvn.Get()));
    fuzz::Check(svn != nullptr);
    svn->LoadLinksFromFile();
    TMemIniFile svnWritten{QString()};
    svn->WriteLinks(svnWritten);
    TStringList svnLines;
    svnWritten.GetStrings(svnLines);
    const QString svnAgain = fuzz::WriteScratchFile(
        QStringLiteral("Again.SVNDBLib"), "[OutputDatabaseLinkFile]\nVersion=1.1\n" + svnLines.Text().toUtf8());
    InterfacePtr<IServerDocument> heldSvnAgain =
        TServerDocument::Make<TSVNDatabaseLibDocument>(nullptr, svnAgain, QStringLiteral("SVNDATABASELIB"));
    auto* svnReread = static_cast<TSVNDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(heldSvnAgain.Get()));
    svnReread->LoadLinksFromFile();
    fuzz::Check(svnReread->RepositoryURL == svn->RepositoryURL.trimmed() || svnReread->RepositoryURL == svn->RepositoryURL);
    fuzz::Check(svnReread->FileRepositoryIsRelative == svn->FileRepositoryIsRelative);
    return 0;
}
