// The board-level designator of one schematic component: whether it has a record in the
// annotation file, locked to a typed designator or named by the naming scheme, with the
// ingredients of the name laid out in the order the naming format uses them.
#pragma once

#include <map>
#include <vector>

#include <QString>

#include "atlasdesk/annotation/BoardAnnotator.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace atlasdesk {

class TProject;

class TDesignatorAnnotationFrame : public TServerFrame {
public:
    explicit TDesignatorAnnotationFrame(QWidget* Parent = nullptr);

    void Setup(TProject& Project, const InterfacePtr<ISch_Designator>& Designator, const QString& Text);
    void Apply();
    const QString& CaptionText() const { return FCaptionText; }
    board_annotation::TPhysicalComponent* Component() const { return FComponent; }

    // The naming fields by their caption ("Component", "Prefix", ... "Document Number").
    QLineEdit* Field(const QString& Caption) const;
    // The captions of the shown elements from left to right (">>" and "Physical
    // Designator" last).
    QStringList LaidOutCaptions() const;
    void LayoutFields();
    void UpdateEnabled();
    void CalculateDesignator();
    void AnnotateOptionsClick();

    QCheckBox* CheckBox_Annotate;
    QRadioButton* Radio_ApplyNamingScheme;
    QRadioButton* Radio_LockPhysicalDesignator;
    QLineEdit* Edit_LockedDesignator;
    QLabel* Label_Arrow;
    QLineEdit* Edit_PhysicalDesignator;
    QLabel* Label_PhysicalDesignator;
    QPushButton* Button_AnnotateOptions;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ResetAndIndex();
    void FillFields();

    board_annotation::TAnnotator FAnnotator;
    TProject* FProject = nullptr;
    InterfacePtr<ISch_Designator> FDesignator;
    QString FText;
    board_annotation::TPhysicalComponent* FComponent = nullptr;
    QString FCaptionText;
    QWidget* FFieldsArea;
    std::map<QString, std::pair<QLineEdit*, QLabel*>> FFields;
};

// ---- the variant rules that the variant dialogs and the variation forms share
class TComponentVariation;
class TFullComponent;
class TParameter;
class TProjectVariant;

// The variation of the component in the variant: by its full unique id, else by its
// physical designator; nil.
TComponentVariation* FindComponentVariationOfComponent(const TProjectVariant& Variant,
                                                       TFullComponent& Component);
// Not a system parameter, or "Description" or "Comment" (any case).
bool IsVariableParameter(const TParameter& Parameter);
bool IsVariableParameterName(const QString& Name);
// Not fitted (kind 1): empty; else the varied value of the parameter's name, else its own.
QString EffectiveParameterValue(const TProjectVariant& Variant, TFullComponent& Component,
                                const TParameter& Parameter);
// The variant fits the component unless its variation says not fitted.
bool VariantFitsComponent(const TProjectVariant& Variant, TFullComponent& Component);
bool ParameterDiffersAcrossVariants(TFullComponent& Component, const TParameter& Parameter,
                                    const std::vector<TProjectVariant*>& Variants);
bool ComponentDiffersAcrossVariants(TFullComponent& Component, const std::vector<TProjectVariant*>& Variants);

} // namespace atlasdesk
