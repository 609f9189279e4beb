// Stands in for a generator library of the design environment's other modules: one
// generator behind the export "GetOutputGenerator" that serves every output its
// definitions name. A run writes one file per output into the output path (the output's
// name with ".txt", or the explicit file name when one is set), says so through the
// notification call-back, and records every call in $RACKMERE_FAKE_LOG as
// "OutputGen: <call> <arguments>". Parameters steer it: "Fail=True" makes the run answer
// failure, "Print=True" reports the document as printed, "Pages=N" gives N numbered pages
// ("Page i of N" drawn in a frame on the printer description's printable area, one printout
// each), "PageLabel=X" puts X before the number.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QStringList>

#include "platform/Modules.h"
#include "rtl/idl/OutputInterfacesStubs.h"
#include "rtl/output/Rt_GeneratedPages.h"
#include "rtl/output/RT_Outputs.h"
#include "rtl/util/Rt_Util.h"
#include "testing/fakes/ModuleLog.h"

namespace {

QString Flag(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

class TRecordingGenerator : public TInterfacedObject<IOutputGeneratorStub> {
public:
    void Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData, const InterfacePtr<IProject>& AProject,
                    const QString& APredefinedOutput, const QString& ADocumentPath) override {
        FNotify = ANotifyProc;
        FUserData = AUserData;
        FOutput = APredefinedOutput;
        FDocumentPath = ADocumentPath;
        Record(QStringLiteral("Initialize %1 project=%2 document=%3")
                   .arg(APredefinedOutput, Flag(AProject != nullptr), QFileInfo(ADocumentPath).fileName()));
    }
    void SetCancelCallbacks(TAllowCancelProc Allow, TCheckCancelledProc Check) override {
        bool cancelled = true;
        const bool answered = Allow && Allow() == 0 && Check && Check(&cancelled) == 0;
        Record(QStringLiteral("SetCancelCallbacks cancelled=%1").arg(Flag(!answered || cancelled)));
    }
    void SetPageOptionsToDefault(TPageOptionsRecord&) override { Record(QStringLiteral("SetPageSetup")); }
    void ParameterTransferBegin() override { Record(QStringLiteral("BeginParameters")); }
    void ParameterTransferEnd() override { Record(QStringLiteral("EndParameters")); }
    void ClearParameters() override {
        FParameters.clear();
        Record(QStringLiteral("ClearParameters"));
    }
    void AddParameter(const QString& Value) override {
        FParameters << Value;
        Record(QStringLiteral("AddParameter ") + Value);
    }
    int32_t GetParameterCount() override { return int32_t(FParameters.size()); }
    QString GetParameterValue(int32_t Index) override { return FParameters.value(Index); }
    void SetOpenOutputs(WordBool Value) override { Record(QStringLiteral("SetOpenOutputs ") + Flag(Value)); }
    void SetAddToProject(WordBool Value) override {
        Record(QStringLiteral("SetAddToProject ") + Flag(Value));
    }
    void SetOutputMediumType(const QString& Value) override {
        Record(QStringLiteral("SetMediumName ") + Value);
    }
    void SetExplicitTargetFileName(const QString& Value) override {
        FFileName = Value;
        Record(QStringLiteral("SetOutputFileName ") + Value);
    }
    void SetOutputPath(const QString& Value) override {
        FFolder = Value;
        Record(QStringLiteral("SetOutputPath ") + QDir(Value).dirName());
    }
    WordBool RunPropertiesForm() override {
        Record(QStringLiteral("ShowProperties"));
        return Has(QStringLiteral("Properties=Cancel")) ? 0 : -1;
    }
    WordBool RunGenerator() override {
        Record(QStringLiteral("Generate ") + FOutput);
        if (Has(QStringLiteral("Fail=True"))) return 0;
        const QString name = FFileName.isEmpty() ? FOutput + QStringLiteral(".txt") : FFileName;
        const QString path = QDir(FFolder).filePath(name);
        Notify(eNotifyStartedGeneratingFile, path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(QStringLiteral("%1 of %2\n").arg(FOutput, QFileInfo(FDocumentPath).fileName()).toUtf8());
        file.close();
        Notify(eNotifyFinishedGeneratingFile, path);
        if (Has(QStringLiteral("Print=True"))) {
            Notify(eNotifyStartedPrintingDocument, FDocumentPath);
            Notify(eNotifyFinishedPrintingDocument, FDocumentPath);
        }
        return -1;
    }
    int32_t GeneratePages(TPageOptionsRecord& Printer, TPrinterSetupRecord&, TDocumentSelectionRecord&,
                          TPageLayoutRecord& Layout) override {
        int32_t count = 2;
        QString label = QStringLiteral("Page");
        for (const QString& p : FParameters) {
            if (p.startsWith(QLatin1String("Pages="))) count = p.mid(6).toInt();
            if (p.startsWith(QLatin1String("PageLabel="))) label = p.mid(10);
        }
        count = std::clamp(count, 0, cMaxLayoutDocuments);
        // The printable area of the printer description, or a small page without one.
        const int32_t width = Printer.GetInt32(8) > 0 ? Printer.GetInt32(8) : 200;
        const int32_t height = Printer.GetInt32(12) > 0 ? Printer.GetInt32(12) : 280;
        FPages.clear();
        FPageInfo.clear();
        for (int32_t i = 0; i < count; ++i) {
            // A picture of its own each: copies of one would share their drawing.
            QPicture& picture = FPages.emplace_back();
            picture.setBoundingRect(QRect(0, 0, width, height));
            QPainter painter(&picture);
            painter.setPen(QPen(Qt::black, std::max(1, width / 200)));
            painter.drawRect(0, 0, width - 1, height - 1);
            QFont font = painter.font();
            font.setPixelSize(std::max(8, height / 12));
            painter.setFont(font);
            const QString text = QStringLiteral("%1 %2 of %3").arg(label).arg(i + 1).arg(count);
            painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, text);
            auto page = std::make_unique<TGeneratedPageDescription>(text, Printer, width, height);
            FPageInfo.push_back(std::move(page));
        }
        // One printout of one tile per page.
        LayOutOnePrintoutPerPage(Layout, count);
        Record(QStringLiteral("BuildPages %1").arg(FPages.size()));
        return int32_t(FPages.size());
    }
    WordBool GetPageMetafile(int32_t Index, QPicture& Picture) override {
        if (Index < 0 || size_t(Index) >= FPages.size()) return 0;
        Picture = FPages[size_t(Index)];
        return -1;
    }
    InterfacePtr<IGeneratedPage> GetPageInterface(int32_t Index) override {
        if (Index < 0 || size_t(Index) >= FPageInfo.size()) return nullptr;
        return InterfacePtr<IGeneratedPage>(FPageInfo[size_t(Index)].get());
    }
    uint32_t GetPageHandle(int32_t Index) override {
        return Index >= 0 && size_t(Index) < FPages.size() ? uint32_t(Index + 1) : 0;
    }
    QString GetName() override { return QStringLiteral("Recording Outputs"); }

private:
    bool Has(const QString& Parameter) const { return FParameters.contains(Parameter, Qt::CaseInsensitive); }
    void Notify(TOutputNotificationKind Kind, const QString& Path) {
        Record(QStringLiteral("Notify %1 %2").arg(int(Kind)).arg(QFileInfo(Path).fileName()));
        if (FNotify) FNotify(FUserData, Kind, Path.toUtf8().constData());
    }
    static void Record(const QString& Line) { fake_module::Record(Line); }

    TOutputNotifyProc FNotify = nullptr;
    int32_t FUserData = 0;
    QString FOutput;
    QString FDocumentPath;
    QString FFolder;
    QString FFileName;
    QStringList FParameters;
    std::vector<QPicture> FPages;
    std::vector<std::unique_ptr<TGeneratedPageDescription>> FPageInfo;
};

} // namespace

RACKMERE_EXPORT HRESULT GetOutputGenerator(IOutputGenerator** Result) {
    if (!Result) return E_POINTER;
    fake_module::Record(QStringLiteral("GetOutputGenerator"));
    if (qEnvironmentVariableIsSet("RACKMERE_FAKE_OUTPUTGEN_REFUSE")) {
        *Result = nullptr;
        return E_FAIL;
    }
    IOutputGenerator* generator = new TRecordingGenerator;
    generator->_AddRef();
    *Result = generator;
    return S_OK;
}

// Checked against the caller's type of the export.
static_assert(std::is_same_v<decltype(&GetOutputGenerator), TGetOutputGeneratorProc>);
