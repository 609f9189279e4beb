// The schematic prints of the editor: the output generator the workspace's printing and
// publishing ask for pages of schematic documents ("Schematic Prints", SchPrints.OUT). Each
// sheet of the output's document, or every KiCad sheet of the project when the output names
// none (or the project's physical documents), becomes one page: the sheet drawn whole onto
// the printer's printable area by the view's painter, without selection or highlight.
// Sheets that cannot be read are left out (the server reports why).
#pragma once

#include <memory>
#include <vector>

#include <QPicture>
#include <QStringList>

#include "editors/sch/SchServer.h"
#include "rtl/output/Rt_GeneratedPages.h"

namespace sch_editor {

// A printed sheet's page: the sheet's extent in mils and the area it is drawn on, Y up from
// the page's top left corner, as the publishers' locators read them.
class TSchPageDescription : public TGeneratedPageDescription {
public:
    using TGeneratedPageDescription::TGeneratedPageDescription;
    void GetExtentX(int32_t& Value) override { Value = SheetWidth; }
    void GetExtentY(int32_t& Value) override { Value = SheetHeight; }
    void GetTileRect(TRect& Value) override { Value = Area; }
    int32_t SheetWidth = 0, SheetHeight = 0;
    TRect Area{};
};

class TSchPrintGenerator : public TInterfacedObject<IOutputGeneratorDefault> {
public:
    explicit TSchPrintGenerator(const InterfacePtr<TSchServer>& AServer);
    ~TSchPrintGenerator() override;

    QString GetName() override { return QStringLiteral("Schematic Prints"); }
    void Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData, const InterfacePtr<IProject>& AProject,
                    const QString& APredefinedOutput, const QString& ADocumentPath) override;
    void SetCancelCallbacks(TAllowCancelProc, TCheckCancelledProc) override {}
    void SetOutputPath(const QString&) override {}
    void SetOutputMediumType(const QString&) override {}
    void SetPageOptionsToDefault(TPageOptionsRecord&) override {}
    void SetOpenOutputs(WordBool) override {}
    void SetAddToProject(WordBool) override {}
    void SetExplicitTargetFileName(const QString&) override {}
    void ParameterTransferBegin() override {}
    void ParameterTransferEnd() override {}
    void ClearParameters() override { FParameters.clear(); }
    void AddParameter(const QString& Value) override { FParameters << Value; }
    int32_t GetParameterCount() override { return int32_t(FParameters.size()); }
    QString GetParameterValue(int32_t Index) override { return FParameters.value(Index); }
    QString GetDocumentPath() override { return FDocumentPath; }
    void SetDocumentPath(const QString& Value) override { FDocumentPath = Value; }
    InterfacePtr<IProject> GetProject() override { return FProject; }

    int32_t GeneratePages(TPageOptionsRecord& Printer, TPrinterSetupRecord& PageSetup,
                          TDocumentSelectionRecord& Selection, TPageLayoutRecord& Layout) override;
    WordBool GetPageMetafile(int32_t Index, QPicture& Picture) override;
    InterfacePtr<IGeneratedPage> GetPageInterface(int32_t Index) override;
    uint32_t GetPageHandle(int32_t Index) override;

    // The sheet files the pages are made of, in page order.
    QStringList SheetPaths() const;

private:
    InterfacePtr<TSchServer> FServer;
    InterfacePtr<IProject> FProject;
    QString FDocumentPath;
    QStringList FParameters;
    std::vector<QPicture> FPictures;
    std::vector<std::unique_ptr<TSchPageDescription>> FPages;
};

} // namespace sch_editor
