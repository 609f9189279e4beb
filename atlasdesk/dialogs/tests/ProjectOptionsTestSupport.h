// What the tests of the project options dialog share: the built-in pages registered for
// the test, and the dialog answered through the modal hook after the test worked it.
#pragma once

#include <functional>

#include <QTabWidget>

#include "atlasdesk/dialogs/Form_Project.h"
#include "atlasdesk/dialogs/ProjectOptionsRegistration.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace project_options_testing {

// Answers the options dialog with what Act returns.
class TOptionsDialogAnswer {
public:
    explicit TOptionsDialogAnswer(std::function<int32_t(atlasdesk::TProjectPropertiesDialog&)> Act) {
        FPrevious = SetModalFormHook([Act](TFormWithHelp& Form) {
            auto* dialog = dynamic_cast<atlasdesk::TProjectPropertiesDialog*>(&Form);
            EXPECT_TRUE(dialog) << "another dialog: " << Form.objectName().toStdString();
            return dialog ? Act(*dialog) : int32_t(mrCancel);
        });
    }
    ~TOptionsDialogAnswer() { SetModalFormHook(FPrevious); }

private:
    TModalFormHook FPrevious;
};

inline QString Tabs(const atlasdesk::TProjectPropertiesDialog& Dialog) {
    QStringList tabs;
    for (int i = 0; i < Dialog.PageControl_Main->count(); ++i)
        tabs << Dialog.PageControl_Main->tabText(i);
    return tabs.join(u'|');
}

class ProjectOptionsTest : public project_testing::ProjectTest {
public:
    ProjectOptionsTest() { atlasdesk::RegisterBuiltInProjectOptionsPages(); }
    ~ProjectOptionsTest() override {
        atlasdesk::ClearProjectOptionsPages();
        atlasdesk::ForgetLastProjectOptionsPages();
    }
    // The tabs of the project's dialog, cancelled.
    QString TabsOf(atlasdesk::TProject& Project) {
        QString tabs;
        TOptionsDialogAnswer answer([&](atlasdesk::TProjectPropertiesDialog& Dialog) {
            tabs = Tabs(Dialog);
            return int32_t(mrCancel);
        });
        atlasdesk::ShowProjectOptionsForProject(Project, QString());
        return tabs;
    }
    // Runs the dialog on the page, lets Act work it and answers OK.
    bool RunOnPage(atlasdesk::TProject& Project, const QString& Page,
                   const std::function<void(atlasdesk::TProjectPropertiesDialog&)>& Act,
                   int32_t Answer = mrOk) {
        TOptionsDialogAnswer answer([&](atlasdesk::TProjectPropertiesDialog& Dialog) {
            Act(Dialog);
            return Answer;
        });
        return atlasdesk::ShowProjectOptionsForProject(Project, Page);
    }
};

} // namespace project_options_testing
