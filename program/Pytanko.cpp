// SPDX-License-Identifier: GPL-3.0-or-later

#include "Pytanko.h"

#include "Dialogs.h"
#include "Exceptions.h"
#include "List.h"
#include "PlaylistStream.h"

TForm3 *Form3;

namespace {

void AppendToList(const AnsiString &piece) {
    Form1->Memo2->Lines->AppendText(piece);
}

// Numbers run on past the largest one to the smallest, as 32-bit ones do.
int Following(int number) {
    return static_cast<int>(static_cast<unsigned>(number) + 1u);
}

bool EndsWithLineBreak(const AnsiString &text) {
    return text.Length() >= 2 && text[text.Length() - 1] == '\r' && text[text.Length()] == '\n';
}

} // namespace

const PublishedClass &TForm3::Published() {
    static const PublishedClass published(
        "TForm3", {
                      Publish("Label1", &TForm3::Label1),
                      Publish("CSpinEdit1", &TForm3::CSpinEdit1),
                      Publish("Button1", &TForm3::Button1),
                      Publish("RadioButton1", &TForm3::RadioButton1),
                      Publish("RadioButton2", &TForm3::RadioButton2),
                      Publish("Button2", &TForm3::Button2),
                      Publish("Label2", &TForm3::Label2),
                      Publish("Button1Click", &TForm3::Button1Click),
                      Publish("RadioButton2Click", &TForm3::RadioButton2Click),
                      Publish("RadioButton1Click", &TForm3::RadioButton1Click),
                      Publish("FormActivate", &TForm3::FormActivate),
                      Publish("Button2Click", &TForm3::Button2Click),
                  });
    return published;
}

TForm3::TForm3(TComponent *Owner) : TForm(Owner) {
    InitInheritedComponent(Published());
}

// OK: the conversion.
void TForm3::Button1Click(TObject *) {
    PlaylistStream playlist;
    // A playlist gone since Load is reported before anything changes, so
    // the list in the pane is never lost to it.
    playlist.Open(Form1->OpenDialog1->FileName);
    if (!playlist.IsOpen())
        throw EFOpenError::ForFile(Form1->OpenDialog1->FileName);
    bool lineBreakFirst = false;
    if (RadioButton1->Checked) {
        Form1->Memo2->Lines->Text = "";
        NextNumber = CSpinEdit1->Value;
    }
    if (RadioButton2->Checked) {
        NextNumber = Form1->Memo2->Lines->Count + 1;
        // Appended lines start on a line of their own, even when the user
        // took away the last line break.
        const AnsiString list = Form1->Memo2->Lines->Text;
        lineBreakFirst = !list.IsEmpty() && !EndsWithLineBreak(list);
    }
    // Each conversion fills the bar from its start, whatever the last one left.
    TickCounter = 0;
    Form1->ProgressBar1->Position = 0;
    Hide();
    Scan(playlist, lineBreakFirst);
    ShowMessage(u8">> Skończyłem swoją robotę <<");
    playlist.Close();
    Form1->Button3->Enabled = true;
    Close();
}

// From the playlist's second character on: each name between the last
// backslash and the first dot after it becomes a numbered line.
void TForm3::Scan(PlaylistStream &playlist, bool lineBreakFirst) {
    playlist.Read(CurrentChar);
    while (!playlist.AtEnd() && playlist.Read(CurrentChar)) {
        CurrentName = "";
        if (!SkipToBackslash(playlist) || !CollectName(playlist))
            return;
        if (lineBreakFirst) {
            AppendToList("\n");
            lineBreakFirst = false;
        }
        AppendToList(AnsiString(NextNumber));
        AppendToList(". ");
        AppendToList(CurrentName);
        AppendToList("\n");
        NextNumber = Following(NextNumber);
        Form1->Edit1->Text = "";
    }
}

// False once the playlist has ended, and for a stream that is not open,
// which gives no character but never reports its end.
bool TForm3::ReadCounted(PlaylistStream &playlist) {
    playlist.Read(CurrentChar);
    ProgressTick();
    return !playlist.AtEnd() && playlist.IsOpen();
}

bool TForm3::SkipToBackslash(PlaylistStream &playlist) {
    while (CurrentChar != '\\')
        if (!ReadCounted(playlist))
            return false;
    return true;
}

// Collects up to the first dot; a further backslash starts the name again.
bool TForm3::CollectName(PlaylistStream &playlist) {
    for (;;) {
        if (!ReadCounted(playlist))
            return false;
        if (CurrentChar == '\\') {
            CurrentName = "";
        } else if (CurrentChar == '.') {
            return true;
        } else {
            // The staging field leaves a NUL out of the name.
            Form1->Edit1->Text = AnsiString(CurrentChar);
            CurrentName += Form1->Edit1->Text;
        }
    }
}

void TForm3::ProgressTick() {
    TickCounter = Following(TickCounter);
    if (TickCounter == Form1->ProgressStep) {
        Form1->ProgressBar1->Position = Form1->ProgressBar1->Position + 1;
        TickCounter = 0;
    }
}

// The append option makes sense only when there is a list to append to.
void TForm3::FormActivate(TObject *) {
    if (Form1->Memo2->Lines->Text == "")
        RadioButton2->Enabled = false;
    if (Form1->Memo2->Lines->Text != "")
        RadioButton2->Enabled = true;
}

void TForm3::RadioButton1Click(TObject *) {
    CSpinEdit1->Enabled = true;
}

void TForm3::RadioButton2Click(TObject *) {
    CSpinEdit1->Enabled = false;
}

// Cancel
void TForm3::Button2Click(TObject *) {
    Close();
}
