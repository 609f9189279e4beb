// The inspector of one tool stage's options: a themed tree list with a category row per
// section and one row per option that applies to the device and tool version, edited with a
// spin box (integers), a pick list (booleans and enums) or a text editor (strings, reals).
// Options set explicitly are bold; options whose conditions do not hold are grey and
// read-only; advanced options show only in the advanced view.
#pragma once

#include <map>

#include <QFrame>
#include <QString>

class TFPGAOption_Abstract;
class TFPGAOptions;
class TXPTreeList;
class QStandardItem;

// The tooltip with a line break after the first blank or tab once a line holds 81
// characters.
QString WrapFPGAOptionTooltip(const QString& Text);

class TFPGAOptionsFrame : public QFrame {
public:
    explicit TFPGAOptionsFrame(QWidget* Parent = nullptr);
    ~TFPGAOptionsFrame() override;

    void Setup(TFPGAOptions* Options, const QString& DeviceName, const QString& ToolVersion);
    void ShowAllOptions();
    void ShowBasicOptions();
    void ResetToDefaults();
    // Every option's value := its pending value ("Unspecified" gives the default).
    void Commit();
    void EvaluateConditions();
    // What the row's editor commits: the option's pending value and its store mark.
    void RowChanged(TFPGAOption_Abstract* Option, const QString& Text);

    bool AdvancedMode() const { return FAdvancedMode; }
    TXPTreeList* Inspector;
    // The option of a row (none for section rows), and the row of an option (none when not
    // shown).
    TFPGAOption_Abstract* OptionOfRow(const QStandardItem* Row) const;
    QStandardItem* RowOfOption(const TFPGAOption_Abstract* Option) const;
    QString DisplayedText(const TFPGAOption_Abstract* Option) const;
    int SectionRowCount() const { return int(FSectionRows.size()); }

private:
    void ShowOptions(bool Advanced, bool Reset);
    void AddOptionRow(TFPGAOption_Abstract* Option, bool Reset);
    void RefreshRowLooks();

    TFPGAOptions* FOptions = nullptr; // not owned
    QString FDeviceName, FToolVersion;
    std::map<QString, QStandardItem*> FSectionRows; // upper-cased section name -> row
    std::map<const TFPGAOption_Abstract*, QStandardItem*> FRows;
    bool FAdvancedMode = true;
};
