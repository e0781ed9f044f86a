// SPDX-License-Identifier: GPL-3.0-or-later

#include "List.h"

#include "O_Programie.h"
#include "PlaylistStream.h"
#include "Pytanko.h"

#include <limits>

TForm1 *Form1;

namespace {
// Where the count puts the last character of each piece it reads; nothing
// looks at it.
char scratch;
} // namespace

const PublishedClass &TForm1::Published() {
    static const PublishedClass published("TForm1",
                                          {
                                              Publish("Button1", &TForm1::Button1),
                                              Publish("Button2", &TForm1::Button2),
                                              Publish("Memo1", &TForm1::Memo1),
                                              Publish("Memo2", &TForm1::Memo2),
                                              Publish("OpenDialog1", &TForm1::OpenDialog1),
                                              Publish("Edit1", &TForm1::Edit1),
                                              Publish("ProgressBar1", &TForm1::ProgressBar1),
                                              Publish("Button3", &TForm1::Button3),
                                              Publish("SaveDialog1", &TForm1::SaveDialog1),
                                              Publish("Button4", &TForm1::Button4),
                                              Publish("Button5", &TForm1::Button5),
                                              Publish("Button1Click", &TForm1::Button1Click),
                                              Publish("Button2Click", &TForm1::Button2Click),
                                              Publish("Button3Click", &TForm1::Button3Click),
                                              Publish("Button5Click", &TForm1::Button5Click),
                                              Publish("Button4Click", &TForm1::Button4Click),
                                          });
    return published;
}

TForm1::TForm1(TComponent *Owner) : TForm(Owner) {
    InitInheritedComponent(Published());
}

// Load: shows the playlist and measures it for the progress bar.
void TForm1::Button1Click(TObject *) {
    CharacterCount = 1;
    ProgressBar1->Position = 0;
    Button2->Enabled = false;
    Button3->Enabled = false;
    if (OpenDialog1->Execute()) {
        Memo1->Lines->Text = "";
        Memo1->Lines->LoadFromFile(OpenDialog1->FileName);
    }
    if (OpenDialog1->FileName != "")
        Button2->Enabled = true;
    PlaylistStream playlist;
    playlist.Open(OpenDialog1->FileName);
    // Counted a piece of the file at a time. The count ends where the
    // bar's int does, so a huge file cannot keep Load busy.
    constexpr int kMost = std::numeric_limits<int>::max();
    for (size_t read = 1; CharacterCount < kMost && read > 0;) {
        read = playlist.Skip(static_cast<size_t>(kMost - CharacterCount), scratch);
        CharacterCount += static_cast<int>(read);
    }
    playlist.Close();
    ProgressStep = CharacterCount / 50;
    CharacterCount = 0;
}

// Convert
void TForm1::Button2Click(TObject *) {
    Form3->Show();
}

// Save list
void TForm1::Button3Click(TObject *) {
    if (SaveDialog1->Execute())
        Memo2->Lines->SaveToFile(SaveDialog1->FileName);
}

// About
void TForm1::Button4Click(TObject *) {
    Form2->Show();
}

// Close
void TForm1::Button5Click(TObject *) {
    Close();
}
