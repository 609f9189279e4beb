// Job handlers: one output configuration of a publish medium turned into pages and a
// bookmark tree. A handler prepares the configuration and the project (document, variant,
// output folder, print-what choice, publishing flag, compile), has the configuration build
// its pages, builds the tree below a node named after the configuration with a locator for
// every sheet, component, pin, net, label and port (or printout, pad, bill-of-materials
// row), and puts back everything it changed. PublishMedium runs a whole medium through its
// publisher, each step in the running release's journal.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "atlasdesk/outputs/Publisher.h"
#include "atlasdesk/outputs/TocObjects.h"

namespace atlasdesk {

class TOutputConfiguration;
class TOutputMedium;
class TProject;
class TProjectVariant;
class TPublishSettings;
class TSourceDocument;

// Each of _ + - * / [ ] . , made "0".
QString MakeBookmarkName(const QString& Text);

class TJobHandler {
public:
    TJobHandler(TProject* AProject, const QString& AJobFileName, TOutputConfiguration* AConfiguration,
                TPublishSettings* ASettings);
    virtual ~TJobHandler();
    TJobHandler(const TJobHandler&) = delete;
    TJobHandler& operator=(const TJobHandler&) = delete;

    TProject* Project;
    QString JobFileName;
    TPublishSettings* Settings;
    TOutputConfiguration* Configuration;
    TPageList Pages;
    std::vector<std::unique_ptr<TTOCObject>> Locators;
    std::unique_ptr<TNode> Root;
    TNode* OutputNode = nullptr;
    TSourceDocument* Document = nullptr;
    bool UseDocumentFolder = false;

    QString SavedDocumentPath;
    QString SavedOutputPath;
    int32_t SavedPrintWhat = 0;
    bool SavedPublishingFlag = false;
    TProjectVariant* SavedVariant = nullptr;
    uint8_t SavedDesignatorDisplayMode = 0;
    bool SavedGenerationFlag = false;
    // Whether Prepare began a generation scope and saved the state Restore puts back.
    bool GenerationBegun = false;
    bool Saved = false;
    bool DesignatorModeSaved = false;

    virtual void ComputeDocumentExtents();
    virtual void Prepare();
    virtual void BuildTableOfContents();
    void GeneratePages();
    void Restore();
    QString GenerateWebPage(TProject* AProject, const QString& Folder);

    // A locator of the kind, kept with the handler.
    template <class T> T* NewLocator() {
        auto locator = std::make_unique<T>();
        T* result = locator.get();
        Locators.push_back(std::move(locator));
        return result;
    }

protected:
    TSourceDocument* FindDocument() const;
    virtual std::unique_ptr<TTOCObject> OutputLocator() { return std::make_unique<TTOCObject>(); }
    void CompileForDocument();
};

class TSCHJobHandler : public TJobHandler {
public:
    using TJobHandler::TJobHandler;
    void Prepare() override;
    void BuildTableOfContents() override;

protected:
    virtual bool AcceptsKind(const QString& Kind) const;
    virtual void AddDocument(TSourceDocument* ADocument, TNode& Parent, bool WithSubSheets);
    void AddComponents(TSourceDocument& ADocument, TNode& Node, bool WithPins);
    void AddNets(TSourceDocument& ADocument, TNode& Node);
    void AddPorts(TSourceDocument& ADocument, TNode& Node);
    bool IsPhysicalSchPrint(const TSourceDocument& ADocument) const;
    std::vector<TSourceDocument*> FAdded;
};

class TCorvaneJobHandler : public TSCHJobHandler {
public:
    using TSCHJobHandler::TSCHJobHandler;

protected:
    bool AcceptsKind(const QString& Kind) const override;
    void AddDocument(TSourceDocument* ADocument, TNode& Parent, bool WithSubSheets) override;
};

class TBOMJobHandler : public TJobHandler {
public:
    using TJobHandler::TJobHandler;
    void Prepare() override;
    void BuildTableOfContents() override;

protected:
    std::unique_ptr<TTOCObject> OutputLocator() override { return std::make_unique<TBomTOCObject>(); }
};

class TERCJobHandler : public TJobHandler {
public:
    using TJobHandler::TJobHandler;
    void BuildTableOfContents() override;
};

class TPCBJobHandler : public TJobHandler {
public:
    using TJobHandler::TJobHandler;
    void Prepare() override;
    void BuildTableOfContents() override;
};

class TDRCJobHandler : public TJobHandler {
public:
    using TJobHandler::TJobHandler;
};

class TSDFJobHandler : public TJobHandler {
public:
    using TJobHandler::TJobHandler;
};

// The handler of the configuration's document kind and predefined output; none for another.
std::unique_ptr<TJobHandler> CreateJobHandler(TProject* Project, const QString& JobFileName,
                                              TOutputConfiguration* Configuration,
                                              TPublishSettings* Settings);

// The sheet key that orders a document among the published sheets: the number padded to
// five digits and "00000", a "major.minor" number as two padded halves, another value as it
// stands; "VoidSheetNumber:" and the file name without a number.
QString SheetKeyOf(const QString& SheetNumber, const QString& FileName);

// Whether an object's rectangle (Left, Bottom, Right, Top, Y up) is printed by a PCB print:
// always without a specific area (Mode 0), else when either of its corners lies in the area
// between the two corners.
bool InsidePrintArea(const TRect& Object, uint8_t Mode, const TPoint& LowerLeft, const TPoint& UpperRight);

// Whether a printout prints an object on the layer (a layer id): one on the top layer when
// the printout includes top-side components, or double-sided ones when its component has a
// pad on the bottom layer; one on the bottom layer when it includes bottom-side components;
// one on any other layer always.
bool OnPrintedSide(int32_t Layer, bool ComponentHasBottomPad, bool Top, bool Bottom, bool DoubleSided);

// Publishes the outputs of the medium with its settings; nothing for a publish method
// without a publisher. True when a page was published.
bool PublishMedium(TOutputMedium* Medium, TPublishSettings& Settings, TProject* Project,
                   const std::vector<TOutputConfiguration*>& Outputs, const QString& JobFileName);

} // namespace atlasdesk
