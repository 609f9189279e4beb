/*
 * Stacks the frame of a wizard dialog in one vertical layout and hands back pointers to its parts;
 * no page is added and no button is connected here.
 */
#include "atlasdesk/importers/WizardChrome.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "atlasdesk/libupdate/NamedControl.h"

namespace atlasdesk {

// Form is the parent of each widget and deletes them with itself, so the returned pointers must
// not outlive it.
TWizardChrome BuildWizardChrome(QDialog& Form, const char* CaptionName, const char* InstructionName,
                                const char* PagesName) {
    TWizardChrome chrome;
    auto* layout = new QVBoxLayout(&Form);
    chrome.Caption = Named(new QLabel(&Form), CaptionName);
    QFont bold = chrome.Caption->font();
    bold.setBold(true);
    chrome.Caption->setFont(bold);
    layout->addWidget(chrome.Caption);
    // With a null InstructionName, chrome.Instruction stays null and the layout gets no row for
    // it.
    if (InstructionName) {
        chrome.Instruction = Named(new QLabel(&Form), InstructionName);
        chrome.Instruction->setWordWrap(true);
        layout->addWidget(chrome.Instruction);
    }
    chrome.Pages = Named(new QStackedWidget(&Form), PagesName);
    // Stretch 1 against 0 for the other rows gives the pages the spare height.
    layout->addWidget(chrome.Pages, 1);
    auto* buttons = new QHBoxLayout;
    // The leading stretch pushes the buttons to the trailing edge.
    buttons->addStretch(1);
    chrome.Back = Named(new QPushButton(QStringLiteral("< &Back"), &Form), "Button_Back");
    chrome.Next = Named(new QPushButton(QStringLiteral("&Next >"), &Form), "Button_Next");
    chrome.Cancel = Named(new QPushButton(QStringLiteral("&Cancel"), &Form), "Button_Cancel");
    chrome.Finish = Named(new QPushButton(QStringLiteral("&Finish"), &Form), "Button_Finish");
    for (QPushButton* button : {chrome.Back, chrome.Next, chrome.Cancel, chrome.Finish})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    return chrome;
}

} // namespace atlasdesk
