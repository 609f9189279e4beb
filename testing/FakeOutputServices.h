// The output jobs as the project's outputs see them: a few predefined outputs and a
// generation machinery that records each call and answers what the test sets.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/ProjectOutputs.h"

namespace testing_support {

class TFakeOutputServices : public atlasdesk::TOutputServices {
public:
    TFakeOutputServices() { FPrevious = atlasdesk::SetOutputServices(this); }
    ~TFakeOutputServices() override { atlasdesk::SetOutputServices(FPrevious); }
    TFakeOutputServices(const TFakeOutputServices&) = delete;
    TFakeOutputServices& operator=(const TFakeOutputServices&) = delete;

    // A predefined output with its capability bits, in a module of its own named ModuleName
    // (the output's name when empty).
    atlasdesk::TPredefinedOutput& Add(const QString& Name, const QString& DocumentKind, int32_t GroupKind,
                                      std::initializer_list<int32_t> Capabilities,
                                      bool RequiresCompile = false, const QString& ModuleName = QString()) {
        auto& module = *Modules.emplace_back(std::make_unique<atlasdesk::TOutputModule>());
        module.Name = ModuleName.isEmpty() ? Name : ModuleName;
        module.DocumentKind = DocumentKind;
        for (const int32_t bit : Capabilities)
            module.Capabilities |= uint16_t(1u << bit);
        atlasdesk::TPredefinedOutput& output = module.AddOutput();
        output.Name = Name;
        output.Category = atlasdesk::TOutputCategory(GroupKind);
        output.RequiresCompile = RequiresCompile;
        Outputs.push_back(&output);
        return output;
    }

    const atlasdesk::TPredefinedOutput* FindPredefinedOutput(const QString& Name) override {
        for (const atlasdesk::TPredefinedOutput* output : Outputs)
            if (output->Name.compare(Name, Qt::CaseInsensitive) == 0) return output;
        return nullptr;
    }
    std::vector<const atlasdesk::TPredefinedOutput*> PredefinedOutputsOfKind(int32_t GroupKind) override {
        std::vector<const atlasdesk::TPredefinedOutput*> list;
        for (const atlasdesk::TPredefinedOutput* output : Outputs)
            if (output->Category == GroupKind) list.push_back(output);
        for (const QString& name : ListedTwice)
            if (const atlasdesk::TPredefinedOutput* output = FindPredefinedOutput(name);
                output && output->Category == GroupKind)
                list.push_back(output);
        return list;
    }
    void BeginGeneration(atlasdesk::TOutputConfiguration& O) override { Call("Begin", O); }
    void EndGeneration(atlasdesk::TOutputConfiguration& O) override { Call("End", O); }
    bool ConfigureBeforeGeneration(atlasdesk::TOutputConfiguration& O) override {
        Call("Configure", O);
        return ConfigureAnswer;
    }
    bool Generate(atlasdesk::TOutputConfiguration& O, QStringList& Files) override {
        Call("Generate", O);
        if (OnGenerate) OnGenerate();
        Files = FilesMade;
        return GenerateAnswer;
    }
    int32_t PageSetupDialog(atlasdesk::TOutputConfiguration& O, uint32_t Options) override {
        Call("PageSetup", O);
        PageSetupOptions = Options;
        return PageSetupAnswer;
    }
    uint32_t PrintOptions() override { return 0xFF; }
    bool PrintDialog(atlasdesk::TOutputConfiguration& O) override {
        Call("PrintDialog", O);
        return PrintDialogAnswer;
    }
    void PrintPages(atlasdesk::TOutputConfiguration& O) override { Call("Print", O); }
    void ShowPrintPreview(atlasdesk::TOutputConfiguration& O) override { Call("Preview", O); }
    void RebuildPages(atlasdesk::TOutputConfiguration& O) override { Call("Rebuild", O); }
    void PrintToFiles(atlasdesk::TOutputConfiguration& O) override { Call("ToFiles", O); }
    bool EditProperties(atlasdesk::TOutputConfiguration& O) override {
        Call("Properties", O);
        return PropertiesAnswer;
    }
    void SetSingleDocumentMode(atlasdesk::TOutputConfiguration& O, bool) override { Call("Single", O); }

    // Predefined outputs stay where they are: configurations point at them.
    std::vector<std::unique_ptr<atlasdesk::TOutputModule>> Modules;
    std::vector<atlasdesk::TPredefinedOutput*> Outputs;
    // Names the manager lists a second time in their kind.
    QStringList ListedTwice;
    // "Call:Configuration" in order.
    QStringList Calls;
    bool ConfigureAnswer = true;
    bool GenerateAnswer = true;
    bool PrintDialogAnswer = true;
    bool PropertiesAnswer = true;
    int32_t PageSetupAnswer = ePageSetupCancel;
    uint32_t PageSetupOptions = 0;
    QStringList FilesMade;
    // Run inside each generation, to look at the project as the generator sees it.
    std::function<void()> OnGenerate;

private:
    void Call(const char* Name, const atlasdesk::TOutputConfiguration& O) {
        Calls << QLatin1String(Name) + u':' + O.Name;
    }
    atlasdesk::TOutputServices* FPrevious;
};

} // namespace testing_support
