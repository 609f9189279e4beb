// Publishing the rendered pages of an output job's outputs: into one PDF file with bookmarks
// made from each output's table of contents, into one PDF file per output, or into a small
// web site (a frame page, a tree menu "TOC.html", one PDF per page) staged in a folder of
// its own and then handed to the upload seam. The table of contents is a tree of TNode,
// each with the locator (TTOCObject) of the place it points at.
//
// Driven in this order: BeginPublish, then for each output BeginOutput, AddPages,
// AddTableOfContents and EndOutput, then EndPublish and OpenOutputFiles.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/WinTypes.h"

namespace atlasdesk {

class TGeneratedPage;
class TPdfDocument;
class TPublishSettings;
class TPublishPDFSettings;
class TPublishWebSettings;

// ---- rectangles (Left, Top, Right, Bottom; in Y-up rectangles Top is above Bottom)

TRect RectOffsetByPoint(const TRect& R, const TPoint& P);
TRect RectOffsetByRectOrigin(const TRect& R, const TRect& S);
TRect MakeRect(int32_t L, int32_t T, int32_t R, int32_t B);
TRect MakeRectYFlipped(int32_t L, int32_t T, int32_t R, int32_t B);
TRect RectSwapTopBottom(const TRect& R);
TRect RectMirrorY(const TRect& R, int32_t H);
// (SX, SY) from A to B; a side of no extent in A gives 0.
void RectScaleFactors(const TRect& A, const TRect& B, double& SX, double& SY);
TRect RectScale(const TRect& R, double SX, double SY);
TRect RectMapScaled(const TRect& R, const TRect& A, const TRect& B);
TRect RectMapScaledSwapped(const TRect& R, const TRect& A, const TRect& B);
TPoint RectCenter(const TRect& R);
bool PointInYUpRect(const TPoint& P, const TRect& R);
bool PointInRect(const TPoint& P, const TRect& R);
// T grown toward Bound by the fraction of the larger margin that Zoom leaves (0 at 100 and
// above, all of it at 0 and below), never beyond Bound.
TRect RectExpandForZoom(const TRect& T, int32_t Zoom, const TRect& Bound);

// ---- table of contents

enum TTOCKind : int32_t { eTOC_Plain, eTOC_Sch, eTOC_PCB, eTOC_Bom };

// Where one entry of a table of contents points: a page of its output, the area to show
// and where its search word lies (page units, relative to the page's drawing area).
class TTOCObject {
public:
    virtual ~TTOCObject() = default;
    virtual TTOCKind Kind() const { return eTOC_Plain; }
    TRect TargetRect{};
    TRect WordRect{};
    QString SearchWord;
    int32_t PageIndex = 0;
    bool Hidden = false;
    void Reset() {
        TargetRect = TRect{};
        PageIndex = 0;
        Hidden = false;
    }
};

class TNode;

// The nodes of a parent, in order; the parent owns them.
class TNodeList {
public:
    void Add(TNode* Node) { FItems.push_back(Node); }
    TNode* Items(int32_t Index) const;
    int32_t Count() const { return int32_t(FItems.size()); }

private:
    std::vector<TNode*> FItems;
};

class TNode {
public:
    // Data is not owned.
    TNode(const QString& AName, TTOCObject* AData);
    ~TNode();
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;

    QString Name;
    TTOCObject* Data;
    TNode* Parent = nullptr;
    QStringList Qualifiers;

    // Name, or Name followed by "(", the qualifiers' comma text and ")".
    QString Caption() const;
    // The node owned from now on; its Parent set. The node handed back.
    TNode* AddChild(std::unique_ptr<TNode> Node);
    TNode* AddChild(const QString& AName, TTOCObject* AData) {
        return AddChild(std::make_unique<TNode>(AName, AData));
    }
    void AddQualifier(const QString& Text) { Qualifiers << Text; }
    const TNodeList& Children() const { return FChildren; }
    bool HasChildren() const { return FChildren.Count() > 0; }
    void SetParent(TNode* AParent) { Parent = AParent; }

private:
    TNodeList FChildren;
    std::vector<std::unique_ptr<TNode>> FOwned;
};

// Said in the running release's journal (the medium entry failed), else in an
// information box.
void ReportPublishFailure(const QString& Text);

// Each of " * . / : < > ? | made "_"; a backslash is kept (it makes a subfolder).
QString SanitizeFileName(const QString& Name);

// Text as HTML text: & < > and quotes as entities.
QString HtmlText(const QString& Text);

// ---- publishers

class TPublisher {
public:
    explicit TPublisher(TPublishSettings& ASettings)
        : Settings(ASettings) {}
    virtual ~TPublisher() = default;
    int32_t PageCount = 0;
    TPublishSettings& Settings;

    virtual QString GetOutputFileName(int32_t Index) const = 0;
    virtual void AddPages(const std::vector<TGeneratedPage*>& Pages) = 0;
    virtual void AddTableOfContents(TNode& Root, int32_t FirstPageIndex) {
        (void)Root;
        (void)FirstPageIndex;
    }
    virtual void BeginOutput(const QString& Name) = 0;
    virtual void EndOutput() = 0;
    virtual bool BeginPublish() = 0;
    virtual void EndPublish() = 0;
    virtual void OpenOutputFiles() = 0;
    virtual int32_t GetOutputFileCount() const = 0;
    QString KindName() const { return QStringLiteral("PDF"); }
};

// The publisher of the settings' publish method (0 one file, 1 a file per output, 2 the
// web); none for another method.
std::unique_ptr<TPublisher> CreatePublisher(TPublishSettings& Settings);

// The product name the documents name as their creator.
QString PublisherCreatorName();

class TPDFPublisher : public TPublisher {
public:
    explicit TPDFPublisher(TPublishPDFSettings& ASettings);
    ~TPDFPublisher() override;
    int32_t TocPageOffset = 0;
    std::vector<double> PageScales;
    std::unique_ptr<TPdfDocument> Document;

    QString GetOutputFileName(int32_t Index) const override;
    void AddPages(const std::vector<TGeneratedPage*>& Pages) override;
    void AddTableOfContents(TNode& Root, int32_t FirstPageIndex) override;
    void BeginOutput(const QString&) override {}
    void EndOutput() override {}
    bool BeginPublish() override;
    void EndPublish() override;
    void OpenOutputFiles() override;
    int32_t GetOutputFileCount() const override { return 1; }

    // One page image (its picture and physical size) as the next page.
    void AddPage(const TGeneratedPage& Page);
    // The rectangle in the page's PDF units (points from its top left); all zero maps to the
    // whole page.
    TRect ToPageRect(const TRect& Rect, int32_t PageIndex) const;

    TPublishPDFSettings& PDFSettings() const;

protected:
    void StartDocument();
    void AddNodes(const TNode& Parent, int32_t ParentBookmark);
};

class TMultiPDFPublisher : public TPDFPublisher {
public:
    using TPDFPublisher::TPDFPublisher;
    QString OutputFolder;
    QStringList OutputFiles;

    QString GetOutputFileName(int32_t Index) const override { return OutputFiles.value(Index); }
    void BeginOutput(const QString& Name) override;
    void EndOutput() override;
    bool BeginPublish() override { return true; }
    void EndPublish() override {}
    void OpenOutputFiles() override;
    int32_t GetOutputFileCount() const override { return int32_t(OutputFiles.size()); }
};

// The files of a staged web site handed to the upload of the settings' destination. Until
// uploads exist the seam says so and uploads nothing; it owns what it is given and removes
// the staging folder once it is done with it.
struct TWebUpload {
    std::unique_ptr<TPublishWebSettings> Settings;
    QStringList Files;
    QString StagingFolder;
};
using TWebUploadSeam = std::function<void(TWebUpload Upload)>;
// The seam a later upload layer installs; the previous one is handed back.
TWebUploadSeam SetWebUploadSeam(TWebUploadSeam Seam);

class TWebPublisher : public TPublisher {
public:
    explicit TWebPublisher(TPublishWebSettings& ASettings);
    ~TWebPublisher() override;
    QStringList UploadFiles;
    // A fresh folder for each publish, so that one still being uploaded is never rewritten.
    QString StagingFolder;
    QString TemplateFolder;

    QString GetOutputFileName(int32_t) const override { return QString(); }
    void AddPages(const std::vector<TGeneratedPage*>& Pages) override;
    void AddTableOfContents(TNode& Root, int32_t FirstPageIndex) override;
    void BeginOutput(const QString&) override {}
    void EndOutput() override {}
    bool BeginPublish() override;
    void EndPublish() override;
    void OpenOutputFiles() override {}
    int32_t GetOutputFileCount() const override { return 0; }

    void AddPage(const TGeneratedPage& Page);
    void AddFile(const QString& Path) { UploadFiles << Path; }
    void AddLinkedTableOfContents(TNode& Root, int32_t FirstPageIndex);

    TPublishWebSettings& WebSettings() const;

private:
    void WriteTree(const TNode& Root, int32_t First, const QString& LinkFile);
    void WriteNode(const TNode& Node, int32_t First, const QString& LinkFile, int32_t Depth,
                   int32_t& Counter);
    void WriteLine(const QString& Line);
    QString FToc;
    bool FTocOpen = false;
};

} // namespace atlasdesk
