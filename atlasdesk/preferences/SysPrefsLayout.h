// The themed controls of the workspace's preference pages, placed as the pages lay them
// out (pixels, parent's coordinates), each named as the page names it.
#pragma once

#include <cstdint>

#include <QString>

class QLabel;
class QWidget;
class TXPButton;
class TXPCheckBox;
class TXPDirectoryEdit;
class TXPEdit;
class TXPGroupBox;
class TXPLabel;
class TXPRadioButton;
template <typename TInt> class TXPSpinEditT;
using TXPSpinEdit = TXPSpinEditT<int32_t>;
class TXPTrackBar;

namespace atlasdesk::prefs {

TXPGroupBox* Group(QWidget* Parent, const QString& Caption, int X, int Y, int W, int H);
TXPCheckBox* Check(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y, int W = 300);
TXPRadioButton* Radio(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y, int W = 300);
TXPLabel* Label(QWidget* Parent, const QString& Caption, int X, int Y, int W = 120, const char* Name = "");
TXPSpinEdit* Spin(QWidget* Parent, const char* Name, int X, int Y, int Min, int Max, int Step = 1);
TXPTrackBar* Track(QWidget* Parent, const char* Name, int X, int Y, int W = 150);
TXPEdit* Edit(QWidget* Parent, const char* Name, int X, int Y, int W);
// A folder edit whose browse button asks with DialogText through the runtime's folder dialog.
TXPDirectoryEdit* FolderEdit(QWidget* Parent, const char* Name, const QString& DialogText, int X, int Y,
                             int W);
// A paragraph of explanation, wrapped at its width.
QLabel* Note(QWidget* Parent, const QString& Text, int X, int Y, int W, int H);
TXPButton* Button(QWidget* Parent, const char* Name, const QString& Caption, int X, int Y, int W = 75);

} // namespace atlasdesk::prefs
