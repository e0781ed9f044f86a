// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TControl.h"

#include <initializer_list>
#include <string>
#include <string_view>

class PaneDocument;
class PaneStore;
struct PaneCapacity;
class TMemo;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A pane's text seen as lines.
class TStrings : public TObject {
  public:
    explicit TStrings(TMemo *memo) : memo_(memo) {}

    // Reading the text, counting its lines or saving it puts the pieces
    // gathered while updating into the pane, so none of them is const.
    AnsiString GetText();
    void SetText(const AnsiString &value);
    // Lines ended by a line break, and a last line that is not empty.
    int GetCount();

    // The file as the text: "Cannot open file" when it cannot be read. The
    // file is read only as far as the pane can show it.
    void LoadFromFile(const AnsiString &FileName);
    // The text, byte for byte, as the file's new content.
    void SaveToFile(const AnsiString &FileName);

    // The same as Text = Text + piece, at the cost of the piece alone.
    void AppendText(const AnsiString &piece);
    // The same as AppendText of each piece in turn: one that does not fit
    // fails with the pieces before it in the text.
    void AppendPieces(std::initializer_list<std::string_view> pieces);

    // Between these, the pane is not drawn again, and appended pieces are
    // written straight into its store and go into its text together; each
    // is still checked against the room, and the memory, as it comes, and
    // anything that reads the text sees them all. Putting them in needs no
    // memory: EndUpdate cannot fail.
    void BeginUpdate();
    void EndUpdate();

    ChangingReferenceProperty<TStrings, AnsiString, &TStrings::GetText, &TStrings::SetText> Text{
        this};
    ChangingReadOnlyProperty<TStrings, int, &TStrings::GetCount> Count{this};

  private:
    TMemo *memo_;
};

// A multi-line text pane that keeps its lines unwrapped, with CR LF line
// breaks in the text the program reads and sets.
//
// The text lives in one place only, the pane's document (PaneDocument),
// exactly as the program reads it: Windows-1250 bytes with CR LF breaks, no
// lone CR or LF and no NUL. Setting, loading and appending write into it,
// reading and saving read from it, and what the user types changes it in
// place. The document's capacity is the pane's: the program's text that
// does not fit raises "Text exceeds memo capacity".
class TMemo : public TControl {
  public:
    explicit TMemo(TComponent *Owner);
    static const PropertyTable &Properties();

    TStrings *const Lines = &lines_;

    // The length of the text, without reading it.
    int GetTextLen() const;

    TScrollStyle GetScrollBars() const { return scrollBars_; }
    // Which scroll bars the pane shows; its lines never wrap.
    void SetScrollBars(TScrollStyle value);

    // How many bytes the pane can hold; setting more fails.
    int GetMaxCapacity() const;
    void SetMaxCapacity(int value);
    // How many line breaks it can hold, however short its lines; setting
    // more fails the same way.
    int GetMaxLineBreaks() const;
    void SetMaxLineBreaks(int value);

  private:
    friend class TStrings;
    // The document once the pieces gathered while updating are in it.
    PaneDocument &DocumentWithGathered();
    // The document as it stands: without those pieces.
    const PaneDocument &DocumentSoFar() const;
    AnsiString ReadText();
    void SaveText(const AnsiString &fileName);
    void WriteText(const AnsiString &value);
    void Load(const AnsiString &fileName);
    void AppendPieces(std::initializer_list<std::string_view> pieces);
    bool WriteInPlace(std::initializer_list<std::string_view> pieces);
    void Take(std::string_view kept, size_t breaks);
    void BeginUpdate();
    void EndUpdate();
    // Puts the pieces written while updating into the pane's text.
    void PutInGathered();
    int LineCount();
    void CheckRoom(size_t length, size_t lineBreaks) const;
    // Puts the text in place of the pane's whole text.
    void ReplaceText(PaneStore text);

    TStrings lines_{this};
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
    int updating_ = 0;
    // The room every pane starts with, from the machine's memory.
    static PaneCapacity DefaultRoom();
};
