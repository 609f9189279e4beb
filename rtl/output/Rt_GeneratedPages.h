// What a page generator hands the output machinery beside each page it drew: the page's
// description (its text, the printer's printable area it was drawn for), the layout of
// pages that each make one printout of one tile, and the base of the editors' print
// generators, which keep their pages as pictures.
#pragma once

#include <memory>
#include <vector>

#include <QPicture>
#include <QString>
#include <QStringList>

#include "rtl/idl/OutputInterfacesDefaults.h"
#include "rtl/util/Rt_Util.h"

class TGeneratedPageDescription : public TNonRefCountedInterfacedObject<IGeneratedPageDefault> {
public:
    // A page of Width by Height printer pixels, drawn for the printer described.
    TGeneratedPageDescription(const QString& AText, const TPageOptionsRecord& APrinter, int32_t AWidth,
                              int32_t AHeight);
    void GetPageText(QString& Value) override { Value = Text; }
    void GetPageOptions(TPageOptionsRecord& Value) override { Value = Description; }
    void GetPageLayout(TPageLayoutEntry& Value) override { Value = TPageLayoutEntry(); }
    void GetPageRect(TRect& Value) override { Value = TRect{0, 0, Width, Height}; }
    void GetExtentX(int32_t& Value) override { Value = Width; }
    void GetExtentY(int32_t& Value) override { Value = Height; }
    void GetTileRect(TRect& Value) override { Value = TRect{0, 0, Width, Height}; }
    void GetPageValue(int64_t& Value) override { Value = 0; }

    QString Text;
    TPageOptionsRecord Description;
    int32_t Width, Height;
};

// Count pages (at most cMaxLayoutDocuments), each one printout of one tile at scale 1.
void LayOutOnePrintoutPerPage(TPageLayoutRecord& Layout, int32_t Count);

// A print generator of an editor: its pages drawn into pictures, each with its description,
// handed out by index; the project and document it was initialised with; its parameters as
// texts; and the generator operations a print has no use for answered by doing nothing.
// Further interfaces of a kind go in Extra.
template <class... Extra>
class TPrintPagesGenerator : public TInterfacedObject<IOutputGeneratorDefault, Extra...> {
public:
    void Initialize(TOutputNotifyProc, int32_t, const InterfacePtr<IProject>& AProject, const QString&,
                    const QString& ADocumentPath) override {
        FProject = AProject;
        FDocumentPath = ADocumentPath;
    }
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

    WordBool GetPageMetafile(int32_t Index, QPicture& Picture) override {
        if (Index < 0 || size_t(Index) >= FPictures.size()) return 0;
        Picture = FPictures[size_t(Index)];
        return -1;
    }
    InterfacePtr<IGeneratedPage> GetPageInterface(int32_t Index) override {
        if (Index < 0 || size_t(Index) >= FPages.size()) return nullptr;
        return InterfacePtr<IGeneratedPage>(FPages[size_t(Index)].get());
    }
    uint32_t GetPageHandle(int32_t Index) override {
        return Index >= 0 && size_t(Index) < FPictures.size() ? uint32_t(Index + 1) : 0;
    }

protected:
    void ClearPages() {
        FPictures.clear();
        FPages.clear();
    }
    // A new page of the description: its picture, to be drawn, of the description's size.
    QPicture& AddPage(std::unique_ptr<TGeneratedPageDescription> ADescription) {
        QPicture& picture = FPictures.emplace_back();
        picture.setBoundingRect(QRect(0, 0, ADescription->Width, ADescription->Height));
        FPages.push_back(std::move(ADescription));
        return picture;
    }
    int32_t PageCount() const { return int32_t(FPictures.size()); }

    InterfacePtr<IProject> FProject;
    QString FDocumentPath;
    QStringList FParameters;

private:
    std::vector<QPicture> FPictures;
    std::vector<std::unique_ptr<TGeneratedPageDescription>> FPages;
};
