// A text field that nearly every model object leaves null, kept as one pointer.
#pragma once

#include <memory>

#include <QString>

namespace atlasdesk {

// A text that nearly every object leaves null: one pointer until a text is set, read as a
// QString. Null texts are not kept, empty ones are.
class TRareText {
public:
    TRareText() = default;
    TRareText(const TRareText& Other)
        : FText(Other.FText ? std::make_unique<QString>(*Other.FText) : nullptr) {}
    TRareText& operator=(const TRareText& Other) {
        if (!Other.FText)
            FText.reset();
        else if (this != &Other)
            *this = *Other.FText;
        return *this;
    }
    // The shared null text that Text() gives counts as null.
    TRareText& operator=(const QString& Value) {
        if (Value.isNull() || &Value == &None())
            FText.reset();
        else if (FText)
            *FText = Value;
        else
            FText = std::make_unique<QString>(Value);
        return *this;
    }
    TRareText& operator=(QString&& Value) {
        if (Value.isNull() || &Value == &None())
            FText.reset();
        else if (FText)
            *FText = std::move(Value);
        else
            FText = std::make_unique<QString>(std::move(Value));
        return *this;
    }
    operator const QString&() const { return Text(); }
    const QString& Text() const { return FText ? *FText : None(); }
    bool isNull() const { return !FText; }
    bool isEmpty() const { return !FText || FText->isEmpty(); }
    qsizetype size() const { return FText ? FText->size() : 0; }
    int compare(const QString& Other, Qt::CaseSensitivity Case = Qt::CaseSensitive) const {
        return Text().compare(Other, Case);
    }
    // Null again, as QString::clear leaves a text.
    void clear() { FText.reset(); }

    friend bool operator==(const TRareText& A, const TRareText& B) { return A.Text() == B.Text(); }
    friend bool operator==(const TRareText& A, const QString& B) { return A.Text() == B; }
    friend QString operator+(const TRareText& A, const QString& B) { return A.Text() + B; }
    friend QString operator+(const QString& A, const TRareText& B) { return A + B.Text(); }
    friend QString operator+(QChar A, const TRareText& B) { return A + B.Text(); }
    friend QString operator+(const TRareText& A, QChar B) { return A.Text() + B; }

private:
    // Handed out for every null text. A const call that detaches (QString::utf16) turns it
    // into an empty one: it is made null again when next handed out.
    static const QString& None() {
        static QString none;
        if (!none.isNull()) none = QString();
        return none;
    }
    std::unique_ptr<QString> FText;
};

} // namespace atlasdesk
