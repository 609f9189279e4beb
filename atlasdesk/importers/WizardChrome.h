// What the importers' wizards share around their pages: a bold caption and an instruction
// above the page, and the row of "< &Back", "&Next >", "&Cancel" and "&Finish" below it.
#pragma once

class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace atlasdesk {

struct TWizardChrome {
    QLabel* Caption = nullptr;
    QLabel* Instruction = nullptr; // none when not asked for
    QStackedWidget* Pages = nullptr;
    QPushButton* Back = nullptr;
    QPushButton* Next = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Finish = nullptr;
};

// Lays the parts out on Form (which has no layout yet), with the object names given.
TWizardChrome BuildWizardChrome(QDialog& Form, const char* CaptionName, const char* InstructionName,
                                const char* PagesName);

} // namespace atlasdesk
