// "Variant Report": the picked variants side by side with the base design, a row per
// component with its fitted state and a row per variable parameter with its value in each
// picked variant, written by the report writer as HTML into the project's output folder and
// opened in the workspace.
#pragma once

#include <memory>
#include <vector>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QPushButton;
class TXPTreeList;

namespace atlasdesk {

class TFullComponent;
class TProject;
class TProjectVariant;

class TVariantReportForm : public TServerDialog {
public:
    explicit TVariantReportForm(QWidget* Owner = nullptr);
    ~TVariantReportForm() override;

    void Fill(TProject& Project, const std::vector<TFullComponent*>& Components,
              const std::vector<TProjectVariant*>& Variants);
    void UpdateRunState();
    // The picked variants, the base one first.
    std::vector<TProjectVariant*> PickedVariants() const;
    // The report's HTML.
    QString ReportText() const;
    // Written into the output folder and opened; the file's path.
    QString Run();
    TProjectVariant* BaseVariant() const { return FBaseVariant.get(); }

    TXPTreeList* Grid_Variant;
    QCheckBox* Check_OnlyDifferent;
    QPushButton* Button_Run;
    QPushButton* Button_Cancel;

private:
    // Writes the report through the default report stylesheet; the written file's path, empty
    // when it could not be written (the report writer has said why).
    QString WriteReport(const QString& BaseFileName) const;

    std::unique_ptr<TProjectVariant> FBaseVariant;
    TProject* FProject = nullptr;
    std::vector<TFullComponent*> FComponents;
    std::vector<TProjectVariant*> FVariants;
};

// True when the dialog closed with "Run".
bool RunVariantReport(TProject& Project, const std::vector<TFullComponent*>& Components,
                      const std::vector<TProjectVariant*>& Variants);

} // namespace atlasdesk
