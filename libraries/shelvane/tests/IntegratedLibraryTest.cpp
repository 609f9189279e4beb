// Integrated libraries made of KiCad source libraries: compiled from a package's documents,
// read back, extracted, installed and searched for components, symbols and footprints; what
// is damaged or reaches outside its folder is refused with where and why.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "libraries/shelvane/IntegratedLibrary.h"
#include "libraries/shelvane/LibraryManager.h"
#include "platform/SettingsRoot.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"

using namespace shelvane;

namespace {

// R carries every field, R_Small overrides only the value and must inherit the rest, and C has no
// footprint. The nested "R_0_1" is a drawing unit of R and must not be counted, so the file holds
// three symbols. The order of the properties matters, since the parameter lists are compared in
// order.
const QByteArray cSymbols = R"((kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)
  (symbol "R" (pin_names (offset 0)) (in_bom yes) (on_board yes)
    (property "Reference" "R" (id 0) (at 2.032 0 90))
    (property "Value" "R" (id 1) (at 0 0 90))
    (property "Footprint" "Pkg:R_0805" (id 2) (at -1.778 0 90))
    (property "Tolerance" "1%" (id 4) (at 0 0 0))
    (symbol "R_0_1" (rectangle (start -1.016 -2.54) (end 1.016 2.54)))
  )
  (symbol "R_Small" (extends "R")
    (property "Value" "R_Small" (id 1) (at 0 0 0))
  )
  (symbol "C" (in_bom yes) (on_board yes)
    (property "Reference" "C" (id 0) (at 0 0 0))
    (property "Value" "C" (id 1) (at 0 0 0))
  )
)
)";

// The folder and file it is written to, "Pkg.pretty/R_0805.kicad_mod", match R's field
// "Pkg:R_0805"; that match is what lets a symbol lead to its footprint.
const QByteArray cFootprint = R"((footprint "R_0805" (version 20211014) (generator pcbnew) (layer "F.Cu")
  (pad "1" smd rect (at -1 0) (size 1 1.2) (layers "F.Cu" "F.Paste" "F.Mask"))
  (pad "2" smd rect (at 1 0) (size 1 1.2) (layers "F.Cu" "F.Paste" "F.Mask"))
)
)";

// A project document reduced to its path, the one thing this double answers itself; the rest is
// left to the stub.
class TDocument : public TInterfacedObject<IDocumentStub> {
public:
    explicit TDocument(QString APath)
        : FPath(std::move(APath)) {}
    QString DM_FullPath() override { return FPath; }

private:
    QString FPath;
};

// Stands in for an open package project: a path and a list of document paths. Neither the package
// file nor the documents have to exist on disk, which the tests use for missing sources.
class TPackage : public TInterfacedObject<IProjectStub> {
public:
    TPackage(QString APath, QStringList ADocuments)
        : FPath(std::move(APath))
        , FDocuments(std::move(ADocuments)) {}
    QString DM_ProjectFullPath() override { return FPath; }
    int32_t DM_LogicalDocumentCount() override { return int32_t(FDocuments.size()); }
    // Makes a new document object on every call, owned by the pointer returned, so two calls with
    // one index give different objects with the same path. The index must lie below the count.
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t AIndex) override {
        return InterfacePtr<IDocument>(new TDocument(FDocuments.at(AIndex)));
    }

private:
    QString FPath;
    QStringList FDocuments;
};

// Compiles a small package before each test, so every test starts from a finished library at
// FLibrary and can still change or add files beside it.
class IntegratedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is made absolute because tests compare it as text with paths the manager
        // returns.
        FFolder = QDir(testing_support::MakeTempDir(QStringLiteral("package"))).absolutePath();
        FSymbols = testing_support::WriteFile(FFolder + QStringLiteral("/Parts.kicad_sym"), cSymbols);
        testing_support::WriteFile(FFolder + QStringLiteral("/Pkg.pretty/R_0805.kicad_mod"), cFootprint);
        FLibrary = FFolder + QStringLiteral("/Project Outputs/Parts.IntLib");
        // Notes.txt is listed but never written. The compile has to pass over a document that is
        // no KiCad library by its name, without failing because the file is absent.
        const InterfacePtr<IProject> package(
            new TPackage(FFolder + QStringLiteral("/Parts.LibPkg"),
                         {FSymbols, FFolder + QStringLiteral("/Pkg.pretty/R_0805.kicad_mod"),
                          FFolder + QStringLiteral("/Notes.txt")}));
        FManager->CreateShelvane(package, FLibrary, false);
    }
    QString FFolder, FSymbols, FLibrary;
    // Made with the fixture object, before SetUp uses it to compile. Tests that check what is kept
    // between managers make further ones of their own.
    InterfacePtr<TLibraryManager> FManager{new TLibraryManager};
};

// A zip archive of the entries given (name, text), as python's zipfile writes it.
QString WriteZip(const QString& APath, const QStringList& ANames) {
    // With "-c", Python's argv[1] is the archive path and argv[2:] the entry names. The names are
    // stored as given, even "../" ones, and every entry gets the same short symbol library text.
    QStringList arguments{
        QStringLiteral("-c"),
        QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                       "[z.writestr(n,'(kicad_symbol_lib)') for n in sys.argv[2:]]\nz.close()"),
        APath};
    // The exit code is also non-zero when Python cannot be started or crashes, so the caller sees
    // an empty path instead of a file that was never written.
    return QProcess::execute(QStringLiteral("python3"), arguments + ANames) == 0 ? APath : QString();
}

} // namespace

TEST_F(IntegratedLibrary, APackageCompilesIntoALibraryOfItsSymbolsAndFootprints) {
    const TIntegratedLibrary library = TIntegratedLibrary::Read(FLibrary);
    // Entry names are relative to the package folder and keep the ".pretty" folder, from which the
    // footprint library's name "Pkg" is taken.
    EXPECT_EQ(library.Entries().join(u' ').toStdString(), "Parts.kicad_sym Pkg.pretty/R_0805.kicad_mod");
    ASSERT_EQ(library.Symbols().size(), 3u);
    EXPECT_EQ(library.Symbols()[0].FootprintLibrary().toStdString(), "Pkg");
    EXPECT_EQ(library.Symbols()[0].FootprintName().toStdString(), "R_0805");
    // A derived symbol keeps its own value and takes the rest from its base.
    EXPECT_EQ(library.Symbols()[1].Property(QStringLiteral("Value")).toStdString(), "R_Small");
    // R_Small has no Footprint field of its own, so this name can only come from R through
    // "extends".
    EXPECT_EQ(library.Symbols()[1].FootprintName().toStdString(), "R_0805");
    EXPECT_EQ(library.FootprintEntry(QStringLiteral("Pkg"), QStringLiteral("R_0805")).toStdString(),
              "Pkg.pretty/R_0805.kicad_mod");
    // An empty library name matches a footprint in any library of the archive.
    EXPECT_EQ(library.FootprintEntry(QString(), QStringLiteral("R_0805")).toStdString(),
              "Pkg.pretty/R_0805.kicad_mod");

    const QString out = FFolder + QStringLiteral("/extracted");
    ASSERT_TRUE(FManager->ExtractSourcesToPath(FLibrary, out));
    // Sources come back byte for byte; a copy written anew from the parsed symbols would differ in
    // layout.
    EXPECT_EQ(testing_support::ReadFile(out + QStringLiteral("/Parts.kicad_sym")), cSymbols);
    EXPECT_EQ(testing_support::ReadFile(out + QStringLiteral("/Pkg.pretty/R_0805.kicad_mod")), cFootprint);
}

TEST_F(IntegratedLibrary, AnInstalledLibraryListsItsComponentsAndFindsTheirSymbolsAndFootprints) {
    // Installing the same path twice must leave one entry in the list.
    FManager->InstallLibrary(FLibrary);
    FManager->InstallLibrary(FLibrary);
    ASSERT_EQ(FManager->InstalledLibraryCount(), 1);
    EXPECT_EQ(FManager->AvailableLibraryType(0), eLibIntegrated);
    ASSERT_EQ(FManager->GetComponentCount(FLibrary), 3);
    // A derived symbol lists its own properties first and then those it lacks from its base, hence
    // "Value" before "Reference" in R_Small. The footprint appears twice for R: as a PCBLIB model
    // by its bare name, and as a parameter with the full field text. C has neither.
    const struct {
        int Index;
        const char *Name, *Models, *Parameters;
    } components[] = {
        {0, "R", "PCBLIB R_0805", "Reference=R Value=R Footprint=Pkg:R_0805 Tolerance=1%"},
        {1, "R_Small", "PCBLIB R_0805", "Value=R_Small Reference=R Footprint=Pkg:R_0805 Tolerance=1%"},
        {2, "C", "", "Reference=C Value=C"},
    };
    for (const auto& c : components) {
        EXPECT_EQ(FManager->GetComponentName(FLibrary, c.Index).toStdString(), c.Name);
        QStringList models, parameters;
        for (int32_t m = 0; m < FManager->GetModelCount(FLibrary, c.Index); ++m)
            models << FManager->GetModelType(FLibrary, c.Index, m)->Name()
                   << FManager->GetModelName(FLibrary, c.Index, m);
        for (int32_t p = 0; p < FManager->GetParameterCount(FLibrary, c.Index); ++p)
            parameters << FManager->GetParameterName(FLibrary, c.Index, p) + u'=' +
                              FManager->GetParameterValue(FLibrary, c.Index, p);
        EXPECT_EQ(models.join(u' ').toStdString(), c.Models) << c.Name;
        EXPECT_EQ(parameters.join(u' ').toStdString(), c.Parameters) << c.Name;
    }
    // Three components have the indexes 0 to 2, so 3 is the first one refused.
    EXPECT_THROW(FManager->GetComponentName(FLibrary, 3), Exception);

    QString symbolFile, symbolName;
    // The library is asked for by file name alone and matched against the installed ones. The
    // caller gets a symbol file unpacked below the settings root, not a path inside the archive,
    // and that file holds the whole source library.
    ASSERT_TRUE(FManager->FindComponentSymbol(eLibIdentifierKind_NameNoType, QStringLiteral("Parts.IntLib"),
                                              QStringLiteral("R_Small"), symbolFile, symbolName));
    EXPECT_EQ(symbolName.toStdString(), "R_Small");
    EXPECT_TRUE(symbolFile.startsWith(SettingsRoot())) << symbolFile.toStdString();
    EXPECT_EQ(testing_support::ReadFile(symbolFile), cSymbols);
    // Copied because the failed search that follows clears symbolFile, while the path is needed
    // again for the comparison with foundIn.
    const QString symbols = symbolFile;
    EXPECT_FALSE(FManager->FindComponentSymbol(eLibIdentifierKind_FullPath, FLibrary, QStringLiteral("L"),
                                               symbolFile, symbolName));
    EXPECT_TRUE(symbolFile.isEmpty());
    QString foundIn;
    // With no library named, all installed ones are searched. The result is the integrated
    // library, while foundIn receives the unpacked symbol file, the same one the earlier search
    // gave.
    EXPECT_EQ(FManager->GetComponentLocation(QString(), QStringLiteral("C"), foundIn).toStdString(),
              FLibrary.toStdString());
    EXPECT_EQ(foundIn.toStdString(), symbols.toStdString());
    const QString footprint = FManager->FindDatafileEntityDatafilePath(
        eLibIdentifierKind_Any, QString(), QStringLiteral("Pkg:R_0805"), QStringLiteral("PCBLIB"));
    EXPECT_EQ(testing_support::ReadFile(footprint), cFootprint);
    // Unlike the search before it, which returns the unpacked footprint file, this one answers
    // with the library that holds the footprint.
    EXPECT_EQ(FManager->FindDatafileInStandardLibs(QStringLiteral("R_0805"), QStringLiteral("PCBLIB"))
                  .toStdString(),
              FLibrary.toStdString());

    // The installed list outlives the manager; uninstalling empties it.
    const InterfacePtr<TLibraryManager> next(new TLibraryManager);
    ASSERT_EQ(next->InstalledLibraryCount(), 1);
    EXPECT_EQ(next->InstalledLibraryPath(0).toStdString(), FLibrary.toStdString());
    next->UninstallLibrary(FLibrary);
    // A third manager is made while the second is still alive, so the removal must have been
    // stored at once and not when a manager is released.
    EXPECT_EQ(InterfacePtr<TLibraryManager>(new TLibraryManager)->InstalledLibraryCount(), 0);
}

TEST_F(IntegratedLibrary, DamagedOrEscapingLibrariesAreRefusedWithWhereAndWhy) {
    // Two brackets are left open, so the text ends inside the symbol.
    const QString damaged =
        testing_support::WriteFile(FFolder + QStringLiteral("/Bad.kicad_sym"),
                                   "(kicad_symbol_lib\n  (symbol \"R\" (property \"V\" \"x\")\n");
    const struct {
        const char* What;
        QStringList Sources;
        const char* Says;
    } packages[] = {
        {"a damaged symbol library", {damaged}, "Bad.kicad_sym:"},
        {"no library at all", {FFolder + QStringLiteral("/Notes.txt")}, "holds no KiCad"},
        {"a missing file", {FFolder + QStringLiteral("/Gone.kicad_sym")}, "Gone.kicad_sym"},
    };
    for (const auto& p : packages) {
        const InterfacePtr<IProject> package(new TPackage(FFolder + QStringLiteral("/P.LibPkg"), p.Sources));
        // Caught by hand because the message matters as well as the throw: it must name the file
        // or the reason. An exception of any other type leaves the test and fails it.
        try {
            FManager->CreateShelvane(package, FFolder + QStringLiteral("/P.IntLib"), false);
            ADD_FAILURE() << p.What << " compiled";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(p.Says)))
                << p.What << ": " << e.Message().toStdString();
        }
        // A refused compile may leave no output file behind, not even a partial one.
        EXPECT_FALSE(QFileInfo::exists(FFolder + QStringLiteral("/P.IntLib"))) << p.What;
    }
    // Each archive is a well-formed zip whose only fault is the name of its entry, so a refusal
    // can come only from the check of names. The last one shows that a .kicad_mod is accepted only
    // inside a ".pretty" folder.
    const struct {
        const char* What;
        QStringList Entries;
    } archives[] = {
        {"an entry above its folder", {QStringLiteral("../evil.kicad_sym")}},
        {"an absolute entry", {QStringLiteral("/tmp/evil.kicad_sym")}},
        {"an entry of another kind", {QStringLiteral("setup.sh")}},
        {"a footprint outside a footprint library", {QStringLiteral("sub/x.kicad_mod")}},
    };
    for (const auto& a : archives) {
        const QString zip = WriteZip(FFolder + QStringLiteral("/Evil.IntLib"), a.Entries);
        // Without this stop, a failed Python run would leave an empty path, and the errors
        // expected below could come from that instead of from the entry name.
        ASSERT_FALSE(zip.isEmpty());
        EXPECT_THROW(TIntegratedLibrary::Read(zip), EIntLibError) << a.What;
        EXPECT_THROW(FManager->InstallLibrary(zip), EIntLibError) << a.What;
    }
    EXPECT_EQ(FManager->InstalledLibraryCount(), 0);
    testing_support::WriteFile(FFolder + QStringLiteral("/Text.IntLib"), "not a zip");
    EXPECT_THROW(TIntegratedLibrary::Read(FFolder + QStringLiteral("/Text.IntLib")), EIntLibError);
}

TEST_F(IntegratedLibrary, LibrariesOfAnotherKindStayInstalledAndHoldNothingToFind) {
    const QString other =
        testing_support::WriteFile(FFolder + QStringLiteral("/Vendor.SchLib"), "binary library");
    // Installed before the good library, so a search has to get past a file it cannot read to
    // reach the component. Installing it succeeds although its content is no library.
    FManager->InstallLibrary(other);
    FManager->InstallLibrary(FLibrary);
    EXPECT_EQ(FManager->InstalledLibraryCount(), 2);
    EXPECT_THROW(FManager->InstallLibrary(FFolder + QStringLiteral("/Missing.IntLib")), EIntLibError);
    // Searches pass over the library they cannot read and find the component in the next.
    QString foundIn;
    EXPECT_EQ(FManager->GetComponentLocation(QString(), QStringLiteral("R"), foundIn).toStdString(),
              FLibrary.toStdString());
    // Naming a library limits the search to it: R exists in the other installed library and is
    // still not found. foundIn is emptied too, though the search before had filled it.
    EXPECT_TRUE(FManager->GetComponentLocation(QStringLiteral("Vendor.SchLib"), QStringLiteral("R"), foundIn)
                    .isEmpty());
    EXPECT_TRUE(foundIn.isEmpty());
    // Here an empty library name does not mean a search of all installed libraries, as it does for
    // GetComponentLocation: the model is found only when its library is named.
    EXPECT_TRUE(FManager->ModelName(QStringLiteral("R"), QString(), QStringLiteral("PCBLIB"), 0).isEmpty());
    EXPECT_EQ(FManager->ModelName(QStringLiteral("R"), FLibrary, QStringLiteral("PCBLIB"), 0).toStdString(),
              "R_0805");
    // Asked for its components directly, it says why it has none.
    EXPECT_THROW(FManager->GetComponentCount(other), EIntLibError);
}
