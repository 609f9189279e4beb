// What the output model's tests share: an output manager of their own, installed as the
// process's for the test, with modules made in place or read from definition files, and a
// definitions folder holding the recording generator (testing/fakes/FakeOutputGen).
#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "atlasdesk/outputs/OutputManager.h"
#include "testing/TestSupport.h"

namespace outputs_testing {

class TOutputManagerScope {
public:
    TOutputManagerScope() { FPrevious = atlasdesk::SetOutputManager(&Manager); }
    ~TOutputManagerScope() { atlasdesk::SetOutputManager(FPrevious); }
    TOutputManagerScope(const TOutputManagerScope&) = delete;
    TOutputManagerScope& operator=(const TOutputManagerScope&) = delete;

    // A module with one output of the category, and the capability bits.
    atlasdesk::TPredefinedOutput& Add(const QString& ModuleName, const QString& OutputName,
                                      atlasdesk::TOutputCategory Category,
                                      std::initializer_list<int32_t> Bits,
                                      const QString& DocumentKind = QStringLiteral("SCH")) {
        auto module = std::make_unique<atlasdesk::TOutputModule>();
        module->Name = ModuleName;
        module->DocumentKind = DocumentKind;
        module->DefaultFolderName = ModuleName + QStringLiteral(" Files");
        for (const int32_t bit : Bits)
            module->Capabilities |= uint16_t(1u << bit);
        atlasdesk::TPredefinedOutput& output = module->AddOutput();
        output.Name = OutputName;
        output.Category = Category;
        Manager.AddModule(std::move(module));
        return output;
    }

    // The recording generator's library and definition in a folder of their own, with a
    // second definition naming the same library "Gerber" (as a fabrication generator is).
    void LoadRecordingGenerator() {
        const QString folder = testing_support::MakeTempDir(QStringLiteral("generators"));
        QFile::copy(testing_support::FakeModule(QStringLiteral("OutputGen")),
                    folder + QStringLiteral("/OutputGen.so"));
        QFile::copy(testing_support::FakesDir() + QStringLiteral("/OutputGen.OUT"),
                    folder + QStringLiteral("/OutputGen.OUT"));
        testing_support::WriteFile(folder + QStringLiteral("/Gerber.OUT"),
                                   "[OutputGenerator]\nName=Gerber\nModule=OutputGen.so\nDocumentKind=PCB\n"
                                   "DefaultFolderName=Gerber Files\nCanGenerateOutputFiles=True\n"
                                   "[Output1]\nName=Gerber Fabrication\nCategory=Fabrication\n");
        Manager.LoadOutputDefinitions(folder);
    }

    atlasdesk::TOutputManager Manager;

private:
    atlasdesk::TOutputManager* FPrevious = nullptr;
};

// The recording generator's log, set for the test and read back.
class TGeneratorLog {
public:
    TGeneratorLog() {
        FPath = testing_support::MakeTempDir(QStringLiteral("log")) + QStringLiteral("/generator.log");
        qputenv("RACKMERE_FAKE_LOG", FPath.toUtf8());
    }
    ~TGeneratorLog() { qunsetenv("RACKMERE_FAKE_LOG"); }
    TGeneratorLog(const TGeneratorLog&) = delete;
    TGeneratorLog& operator=(const TGeneratorLog&) = delete;
    // The calls, without the module's name.
    QStringList Calls() const {
        QStringList calls;
        for (const QString& line : QString::fromUtf8(testing_support::ReadFile(FPath)).split(u'\n'))
            if (line.startsWith(QLatin1String("OutputGen: "))) calls << line.mid(11);
        return calls;
    }
    void Clear() { QFile::remove(FPath); }

private:
    QString FPath;
};

} // namespace outputs_testing
