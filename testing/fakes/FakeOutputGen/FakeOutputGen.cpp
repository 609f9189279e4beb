// Stands in for a generator library of the design environment's other modules: one
// generator behind the export "GetOutputGenerator" that serves every output its
// definitions name. A run writes one file per output into the output path (the output's
// name with ".txt", or the explicit file name when one is set), says so through the
// notification call-back, and records every call in $RACKMERE_FAKE_LOG as
// "OutputGen: <call> <arguments>". Parameters steer it: "Fail=True" makes the run answer
// failure, "Print=True" reports the document as printed, "Pages=N" gives N numbered pages.
#include <vector>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QStringList>

#include "platform/Modules.h"
#include "rtl/idl/OutputInterfacesStubs.h"
#include "rtl/output/RT_Outputs.h"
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
    int32_t GeneratePages(TPageOptionsRecord&, TPrinterSetupRecord&, TDocumentSelectionRecord&,
                          TPageLayoutRecord&) override {
        int32_t count = 2;
        for (const QString& p : FParameters)
            if (p.startsWith(QLatin1String("Pages="))) count = p.mid(6).toInt();
        FPages.assign(size_t(std::max(count, 0)), QPicture());
        for (size_t i = 0; i < FPages.size(); ++i) {
            QPainter painter(&FPages[i]);
            painter.drawRect(0, 0, 200, 280);
            painter.drawText(20, 40, QStringLiteral("Page %1 of %2").arg(i + 1).arg(FPages.size()));
        }
        Record(QStringLiteral("BuildPages %1").arg(FPages.size()));
        return int32_t(FPages.size());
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
