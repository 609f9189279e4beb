#include "atlasdesk/dialogs/ProjectOptionsRegistration.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "atlasdesk/dialogs/Frame_ClassGeneration.h"
#include "atlasdesk/dialogs/Frame_ConnectionMatrix.h"
#include "atlasdesk/dialogs/Frame_DefaultPrints.h"
#include "atlasdesk/dialogs/Frame_DeviceSheets.h"
#include "atlasdesk/dialogs/Frame_DifferenceLevels.h"
#include "atlasdesk/dialogs/Frame_ErrorLevels.h"
#include "atlasdesk/dialogs/Frame_FilesWithOptions.h"
#include "atlasdesk/dialogs/Frame_ModificationLevels.h"
#include "atlasdesk/dialogs/Frame_MultiChannel.h"
#include "atlasdesk/dialogs/Frame_Parameters.h"
#include "atlasdesk/dialogs/Frame_ProjectOptions.h"
#include "atlasdesk/dialogs/Frame_ScriptProjectOptions.h"
#include "atlasdesk/dialogs/Frame_SearchPaths.h"
#include "atlasdesk/embedded/EmbeddedOptionsForm.h"
#include "atlasdesk/preferences/Frame_PluginOptions.h"
#include "atlasdesk/preferences/ProjectOptionsPages.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

namespace atlasdesk {

namespace {

// The page for the projects of the kinds; none for other projects and for documents.
template <class TPage>
TProjectOptionsPageCreator PageFor(std::initializer_list<int32_t> Kinds, bool Except = false) {
    const std::vector<int32_t> kinds(Kinds);
    return [kinds, Except](QWidget* Owner, const TProjectOptionsObject& Object,
                           const QString&) -> TDialogFrame* {
        TProject* project = Object.EditedProject();
        if (!project) return nullptr;
        const bool listed = std::find(kinds.begin(), kinds.end(), project->ObjectId) != kinds.end();
        if (listed == Except) return nullptr;
        return new TPage(Owner, *project);
    };
}

// The embedded project's "Compiler Options": the module's own options form over the
// project's toolchain. Its page is named as the options set a host could list for the
// module, which the memory pages look for; a host that lists that set has its page
// registered under the same name, and makes the page through it instead.
TDialogFrame* CreateCompilerOptionsPage(QWidget* Owner, const TProjectOptionsObject& Object, const QString&) {
    auto* project = dynamic_cast<TEmbeddedProject*>(Object.EditedProject());
    if (!project) return nullptr;
    const QString name = QStringLiteral("EmbeddedOptions");
    const std::vector<TPageCreatorRecord>& pages = ProjectOptionsPageRegistry();
    if (std::count_if(pages.begin(), pages.end(),
                      [&](const TPageCreatorRecord& r) { return r.Name == name; }) > 1)
        return nullptr;
    // The frame's holder keeps the form.
    const InterfacePtr<IDocumentOptionsView> view(
        new TDocumentOptionsView(new TEmbeddedOptionsForm(project, name)));
    return new TPluginOptionsFrame(Owner, view, QStringLiteral("005"), name, Object.Path);
}

constexpr std::initializer_list<int32_t> cSchematicProjects = {eIdProjectBoardLevel, eIdProjectFPGA,
                                                               eIdProjectCore};

} // namespace

void RegisterBuiltInProjectOptionsPages() {
    const auto every = [](const char* Key, TProjectOptionsPageCreator Creator) {
        RegisterProjectOptionsPage(std::move(Creator), QLatin1String(Key), QString(), true);
    };
    // In start order; the registry puts a later page of an equal key first.
    every("060", PageFor<TParameterListFrame>({}, true));
    every("020", PageFor<TProjectPropertiesPage_Matrix>(cSchematicProjects));
    every("030", PageFor<TProjectPropertiesPage_DifferenceLevels>(cSchematicProjects));
    every("010", PageFor<TProjectPropertiesPage_ErrorLevels>(
                     {eIdProjectBoardLevel, eIdProjectFPGA, eIdProjectCore, eIdProjectLibrary}));
    every("040", PageFor<TProjectPropertiesPage_ModificationLevels>({eIdProjectBoardLevel}));
    every("050", PageFor<TLibrarySearchPathForm>({eIdProjectEmbedded, eIdProjectScript}, true));
    every("045", PageFor<TOutputPathForm>({eIdProjectEmbedded, eIdProjectScript}, true));
    every("046", PageFor<TMultiChannelForm>({eIdProjectEmbedded, eIdProjectLibrary, eIdProjectScript}, true));
    every("004", PageFor<TFrameFilesWithOptions>({eIdProjectEmbedded}));
    every("040", PageFor<TfrmScriptProjectOptions>({eIdProjectScript}));
    every("030", PageFor<TProjectPropertiesPage_ClassGeneration>({eIdProjectBoardLevel}));
    every("065", PageFor<TDeviceSheetsFrame>({}, true));
    every("048", PageFor<TDefaultPrintsFrame>(cSchematicProjects));
    RegisterProjectOptionsPage(&CreateCompilerOptionsPage, QStringLiteral("005"),
                               QStringLiteral("EmbeddedOptions"), true);
}

} // namespace atlasdesk
