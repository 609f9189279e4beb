// The progress popups of a running search in files: what is searched for, the file or
// folder now read (its path shortened in the middle), and the counts. Escape hides the
// popup and stops the search it belongs to.
#pragma once

#include <functional>

#include <QLabel>
#include <QWidget>

class QFrame;

namespace atlasdesk {

// A label that shortens a path too long for it in its middle.
class TDCPathLabel : public QLabel {
public:
    using QLabel::QLabel;
    void SetPath(const QString& Path);
    QString Path() const { return FPath; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Elide();
    QString FPath;
};

class TSearchingPopupForm : public QWidget {
public:
    explicit TSearchingPopupForm(QWidget* Owner = nullptr);
    // Runs when the popup is hidden while a search is attached: the search stops.
    std::function<void()> OnCancel;

    QLabel* TextValue;
    TDCPathLabel* lblSearchValue;
    QLabel* FoundValue;
    // The bottom right corner of the desktop's work area, 8 pixels in.
    void PlaceAtCorner();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    QFrame* FPanel;
    QLabel* FSearchingLabel;
};

class TReplacingPopupForm : public TSearchingPopupForm {
public:
    explicit TReplacingPopupForm(QWidget* Owner = nullptr);
    QLabel* ReplaceWithValue;
    QLabel* ReplacedValue;
};

} // namespace atlasdesk
