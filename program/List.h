// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/TForm.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TEdit.h"
#include "platform/controls/TFileDialog.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/TProgressBar.h"

// The main window: the playlist on the left, the list on the right, and the
// commands between them.
class TForm1 : public TForm {
  public: // published: filled in and bound by the stored layout TFORM1
    TButton *Button1 = nullptr;
    TButton *Button2 = nullptr;
    TMemo *Memo1 = nullptr;
    TMemo *Memo2 = nullptr;
    TOpenDialog *OpenDialog1 = nullptr;
    TEdit *Edit1 = nullptr;
    TProgressBar *ProgressBar1 = nullptr;
    TButton *Button3 = nullptr;
    TSaveDialog *SaveDialog1 = nullptr;
    TButton *Button4 = nullptr;
    TButton *Button5 = nullptr;
    void Button1Click(TObject *Sender);
    void Button2Click(TObject *Sender);
    void Button3Click(TObject *Sender);
    void Button5Click(TObject *Sender);
    void Button4Click(TObject *Sender);

  public:
    explicit TForm1(TComponent *Owner);
    static const PublishedClass &Published();

    // Playlist characters per one step of the progress bar, set by each Load.
    int ProgressStep = 0;

  private:
    int CharacterCount = 0;
};

extern TForm1 *Form1;
