// The multi-project panel base: one page per project in the workspace's order, indexes that
// shift when a project closes, only the focused page shown, notifications to the addressed
// page's frame only.
#include <gtest/gtest.h>

#include "atlasdesk/panels/WorkspacePanelForm.h"
#include "rtl/plugin/forms/Form_Abstract.h"

using namespace atlasdesk;

namespace {

class TRecordingFrame : public TProjectFrame {
public:
    TRecordingFrame(QWidget* Parent, QStringList& Log, QString Name)
        : TProjectFrame(Parent)
        , FLog(Log)
        , FName(std::move(Name)) {}
    void HandleNotification_DocumentActivating() override { FLog << FName + " activating"; }
    void HandleNotification_ProjectCompiled() override { FLog << FName + " compiled"; }
    void HandleNotification_DocumentClosing(const QString& Path) override {
        FLog << FName + " closing " + Path;
    }

private:
    QStringList& FLog;
    QString FName;
};

// Frames named by the order their projects came; the project named "none" gets no frame.
class TFramedForm : public TMultiProjectForm {
public:
    void AddProject(const QString& Name) {
        FNext = Name;
        ProjectAdded(nullptr);
    }
    void ActivateEverywhere(int32_t Index) { ActivateDocumentOnEveryPage(Index); }
    QStringList Log;

protected:
    void CreateProjectFrame(QWidget* Page, TProject*) override {
        if (FNext != "none") new TRecordingFrame(Page, Log, FNext);
    }

private:
    QString FNext;
};

QStringList Shown(const TMultiProjectForm& Form) {
    QStringList shown;
    for (int i = 0; i < Form.ProjectPanelCount(); ++i)
        if (!Form.GetProjectPanel(i)->isHidden()) shown << QString::number(i);
    return shown;
}

} // namespace

TEST(MultiProjectForm, PagesFollowTheProjectListAndOnlyTheFocusedOneShows) {
    TFramedForm form;
    EXPECT_EQ(form.CurrentPage(), -1);
    for (const char* name : {"P0", "none", "P2"})
        form.AddProject(QString::fromLatin1(name));
    ASSERT_EQ(form.ProjectPanelCount(), 3);
    EXPECT_TRUE(Shown(form).isEmpty()) << "pages stay hidden until focused";
    EXPECT_FALSE(form.GetProjectFrame(1));
    EXPECT_FALSE(form.GetProjectPanel(3));

    form.FocusedProjectChanged(2);
    EXPECT_EQ(Shown(form), QStringList{"2"});
    const int shows = form.PageShowCount();
    form.FocusedProjectChanged(2);
    EXPECT_EQ(form.PageShowCount(), shows) << "the visible current page is not shown again";
    // Outside the list: every page hidden, none shown; again: nothing changes.
    for (const int outside : {-1, 7}) {
        form.FocusedProjectChanged(outside);
        EXPECT_TRUE(Shown(form).isEmpty());
        form.FocusedProjectChanged(outside);
        EXPECT_TRUE(Shown(form).isEmpty());
    }

    form.ProjectCompiled(1); // no frame: ignored
    form.ProjectCompiled(2);
    form.DocumentClosing(0, "/p/a.vhd");
    EXPECT_EQ(form.Log, QStringList({"P2 compiled", "P0 closing /p/a.vhd"}));

    // Closing the first project shifts the others down with their frames.
    form.FocusedProjectChanged(2);
    form.ProjectRemoved(0);
    ASSERT_EQ(form.ProjectPanelCount(), 2);
    EXPECT_FALSE(form.GetProjectFrame(0));
    EXPECT_TRUE(form.GetProjectFrame(1));
    EXPECT_EQ(form.CurrentPage(), 1);
    form.Log.clear();
    form.ProjectCompiled(1);
    EXPECT_EQ(form.Log, QStringList{"P2 compiled"});

    form.AddProject("P3");
    form.Log.clear();
    form.ActivateEverywhere(2);
    EXPECT_EQ(Shown(form), QStringList{"2"});
    EXPECT_EQ(form.Log, QStringList({"P2 activating", "P3 activating"}));
}
