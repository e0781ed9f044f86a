#pragma once

#include "TControl.h"

#include <limits>

class TMemo;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A pane's text seen as lines.
class TStrings : public TObject {
public:
    explicit TStrings(TMemo *memo) : memo_(memo) {}

    AnsiString GetText() const;
    void SetText(AnsiString value);
    // Lines ended by a line break, and a last line that is not empty.
    int GetCount() const;

    // The whole file as the text: "Cannot open file" when it cannot be read.
    void LoadFromFile(const AnsiString &FileName);
    // The text, byte for byte, as the file's new content.
    void SaveToFile(const AnsiString &FileName) const;

    Property<TStrings, AnsiString, &TStrings::GetText, &TStrings::SetText> Text{this};
    ReadOnlyProperty<TStrings, int, &TStrings::GetCount> Count{this};

private:
    TMemo *memo_;
};

// A multi-line text pane that keeps its lines unwrapped, with CR LF line
// breaks in the text the program reads and sets.
class TMemo : public TControl {
public:
    explicit TMemo(TComponent *Owner);
    static const PropertyTable &Properties();

    TStrings *const Lines = &lines_;

    TScrollStyle GetScrollBars() const { return scrollBars_; }
    // A pane with a horizontal scroll bar never wraps its lines.
    void SetScrollBars(TScrollStyle value);

    // How many bytes the pane can hold; setting more fails.
    int GetMaxCapacity() const { return maxCapacity_; }
    void SetMaxCapacity(int value) { maxCapacity_ = value; }

private:
    friend class TStrings;
    AnsiString ReadText() const;
    void WriteText(const AnsiString &value);
    int LineCount() const;

    TStrings lines_{this};
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
    int maxCapacity_ = std::numeric_limits<int>::max();
};
