// SPDX-License-Identifier: GPL-3.0-or-later

#include "Pytanko.h"

#include "List.h"
#include "PlaylistStream.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

TForm3 *Form3;

namespace {

// The scan shows its work in the main window.
//
// The hidden field is given the characters of a name together: the name
// gets each of them but a NUL, which the field would turn into nothing, and
// the field ends up holding what the last one would have left in it. No
// one can look at the field while the scan runs, so it is set only where
// what it holds could be seen: after a line, and when the scan ends.
//
// The list pane is updated as one: the lines go in together, and are drawn
// once the scan ends. End ends the update, whether the scan ended or
// failed, and not a destructor: what fails there is reported as any
// failure is.
class MainWindowSink : public ScanSink {
  public:
    MainWindowSink() { Form1->Memo2->Lines->BeginUpdate(); }
    void End() {
        Form1->Memo2->Lines->EndUpdate();
        if (staged_)
            Form1->Edit1->Text = AnsiString(last_);
    }
    void AppendToList(std::initializer_list<std::string_view> pieces) override {
        Form1->Memo2->Lines->AppendPieces(pieces);
    }
    void Stage(std::string_view chars, AnsiString &name) override {
        for (size_t nul; (nul = chars.find('\0')) != std::string_view::npos;
             chars.remove_prefix(nul + 1)) {
            name.Append(chars.substr(0, nul));
            last_ = '\0';
        }
        name.Append(chars);
        if (!chars.empty())
            last_ = chars.back();
        staged_ = true;
    }
    void StageDropped(std::string_view chars) override {
        const size_t last = chars.find_last_not_of('\\');
        if (last == std::string_view::npos)
            return;
        last_ = chars[last];
        staged_ = true;
    }
    void EmptyStage() override {
        if (!emptied_)
            Form1->Edit1->Text = "";
        staged_ = false;
        emptied_ = true;
    }
    void AdvanceBar() override {
        Form1->ProgressBar1->Position = Form1->ProgressBar1->Position + 1;
    }

  private:
    char last_ = 0;
    bool staged_ = false;  // the field should hold `last_`
    bool emptied_ = false; // the field holds nothing
};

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
        Scanning.NextNumber = CSpinEdit1->Value;
    }
    if (RadioButton2->Checked) {
        Scanning.NextNumber = Form1->Memo2->Lines->Count + 1;
        // Appended lines start on a line of their own, even when the user
        // took away the last line break.
        const AnsiString list = Form1->Memo2->Lines->Text;
        lineBreakFirst = !list.IsEmpty() && !EndsWithLineBreak(list);
    }
    // Each conversion fills the bar from its start, whatever the last one left.
    Scanning.TickCounter = 0;
    Form1->ProgressBar1->Position = 0;
    Hide();
    MainWindowSink mainWindow;
    try {
        PlaylistScan(playlist, mainWindow, Scanning, Form1->ProgressStep).Run(lineBreakFirst);
    } catch (...) {
        // The lines appended before the failure stay in the list.
        mainWindow.End();
        throw;
    }
    mainWindow.End();
    ShowMessage(u8">> Skończyłem swoją robotę <<");
    playlist.Close();
    Form1->Button3->Enabled = true;
    Close();
}

// The append option makes sense only when there is a list to append to.
void TForm3::FormActivate(TObject *) {
    if (Form1->Memo2->GetTextLen() == 0)
        RadioButton2->Enabled = false;
    if (Form1->Memo2->GetTextLen() != 0)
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
